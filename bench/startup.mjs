// Start-up benchmark: time from the program's process start to the page's first script and to the
// first paint of the start screen, and the memory of the program with its web processes once the first
// screen is up; each figure beside the same program built around a bare page (bench/bare-page), started
// alternately in the same run, so the result is a ratio.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/startup.mjs [runs]
//
// QUILLARY_BIN names the program (default build/quillary); QUILLARY_BARE_BIN the bare-page build
// (default build-bench-bare/quillary, configured and built here when missing, Release like build/).
// Each start uses a fresh home folder, so every start is a first start with an empty profile.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { descendants, launch, makeHome, REPO, sleep } from "../tests/e2e/harness.mjs";
import { alternatingRuns } from "./alternatingRuns.mjs";
import { median } from "./stats.mjs";

const runs = Number(process.argv[2] ?? process.env.BENCH_RUNS ?? 7);
const programBin = resolve(REPO, process.env.QUILLARY_BIN ?? "build/quillary");
const bareBin = resolve(REPO, process.env.QUILLARY_BARE_BIN ?? "build-bench-bare/quillary");
const ticksPerSecond = 100; // USER_HZ on Linux
const pageSize = 4096;

/** Builds the program around the bare page: same host, same web view, same embedded table, a tiny page. */
function ensureBareBuild() {
  if (existsSync(bareBin)) return;
  const dir = resolve(bareBin, "..");
  const steps = [
    ["cmake", ["-S", REPO, "-B", dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DQUILLARY_BUILD_TESTS=OFF",
      `-DQUILLARY_UI_DIST=${resolve(REPO, "bench/bare-page")}`]],
    ["ninja", ["-C", dir, "quillary"]],
  ];
  for (const [command, args] of steps) {
    const done = spawnSync(command, args, { stdio: "inherit" });
    if (done.status !== 0) throw new Error(`building the bare-page program failed: ${command} ${args.join(" ")}`);
  }
}

/**
 * Wall-clock start of a process in epoch milliseconds: now minus its age, the age being the system's
 * uptime minus the process's start time after boot (both in clock ticks of 10 ms).
 */
function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const uptimeS = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  const now = Date.now();
  const startTicks = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19]);
  return now - (uptimeS - startTicks / ticksPerSecond) * 1000;
}

function rssKiB(pid) {
  try {
    const resident = Number(readFileSync(`/proc/${pid}/statm`, "utf8").split(" ")[1]);
    return (resident * pageSize) / 1024;
  } catch {
    return 0;
  }
}

/// Proportional set size (shared pages split among their users), from smaps_rollup.
function pssKiB(pid) {
  try {
    return Number(/^Pss:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))[1]);
  } catch {
    return 0;
  }
}

async function measure(binary) {
  const home = makeHome();
  const app = await launch(home, { binary });
  try {
    const start = processStartMs(app.pid);
    // The first contentful paint: the start screen's first frame (the bare page's text).
    const page = await app.executeAsync(
      `const done = arguments[0];
       const read = () => {
         const nav = performance.getEntriesByType("navigation")[0];
         const paint = performance.getEntriesByName("first-contentful-paint")[0];
         if (!paint) return requestAnimationFrame(read);
         const mark = (name) => performance.getEntriesByName(name, "mark")[0]?.startTime ?? null;
       done({ origin: performance.timeOrigin, responseEnd: nav.responseEnd, loaded: nav.loadEventEnd, painted: paint.startTime,
              contentLoaded: nav.domContentLoadedEventEnd, started: mark("entry-started"), evaluated: mark("entry-evaluated"), inPage: mark("start-screen-in-page"),
});
       };
       read();`,
    );
    await sleep(1000); // let the first screen settle before measuring memory
    const pids = [app.pid, ...descendants(app.pid)];
    // Steps after the first script, each from the one before (null where the page has no such step).
    const step = (to, from) => (to === null || from === null ? null : to - from);
    const afterScript = page.inPage ?? page.contentLoaded;
    return {
      // The entry page has arrived and its first (document-start) script runs.
      firstScriptMs: page.origin + page.responseEnd - start,
      startedMs: step(page.started, page.responseEnd),
      evaluatedMs: step(page.evaluated, page.started ?? page.responseEnd),
      contentLoadedMs: step(page.contentLoaded, page.evaluated ?? page.responseEnd),
      inPageMs: step(page.inPage, page.contentLoaded),
      paintAfterMs: page.painted - afterScript,
      loadedMs: page.origin + page.loaded - start,
      paintedMs: page.origin + page.painted - start,
      rssMiB: pids.reduce((sum, p) => sum + rssKiB(p), 0) / 1024,
      pssMiB: pids.reduce((sum, p) => sum + pssKiB(p), 0) / 1024,
    };
  } finally {
    await app.stop();
    home.remove();
  }
}

ensureBareBuild();
const results = await alternatingRuns(runs, ["program", "bare"], (which) => measure(which === "program" ? programBin : bareBin));

const rows = [
  ["process start -> first page script", "ms", "firstScriptMs"],
  ["process start -> start screen painted", "ms", "paintedMs"],
  ["process start -> page loaded", "ms", "loadedMs"],
  ["resident memory (RSS sum)", "MiB", "rssMiB"],
  ["proportional memory (PSS sum)", "MiB", "pssMiB"],
];
const load = readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
console.log(`start-up over ${runs} runs each, medians: ${programBin} beside the bare page ${bareBin} (load ${load})`);
for (const [name, unit, key] of rows) {
  const program = median(results.program.map((r) => r[key]));
  const bare = median(results.bare.map((r) => r[key]));
  const spread = (list) => `${Math.min(...list.map((r) => r[key])).toFixed(0)}-${Math.max(...list.map((r) => r[key])).toFixed(0)}`;
  console.log(
    `${name.padEnd(38)} ${program.toFixed(0).padStart(5)} ${unit} (${spread(results.program)})   bare ${bare.toFixed(0).padStart(5)} ${unit} (${spread(results.bare)})   ratio ${(program / bare).toFixed(2)}`,
  );
}

// Where the program's first screen spends its time after the first script (medians; each step from the
// one before it; the fetches overlap the evaluation).
const breakdown = [
  ["entry script fetched and parsed, its modules start", "startedMs"],
  ["-> entry modules run (stores, views defined)", "evaluatedMs"],
  ["-> DOMContentLoaded", "contentLoadedMs"],
  ["-> start screen in the page (first render)", "inPageMs"],
  ["-> first paint (style, layout, paint)", "paintAfterMs"],
];
console.log("program, after its first script:");
for (const [name, key] of breakdown) {
  const values = results.program.map((r) => r[key]).filter((v) => v !== null);
  if (values.length) console.log(`  ${name.padEnd(48)} ${median(values).toFixed(0).padStart(5)} ms`);
}
const bareAfter = median(results.bare.map((r) => r.paintAfterMs));
console.log(`bare page: DOMContentLoaded -> first paint ${bareAfter.toFixed(0)} ms`);

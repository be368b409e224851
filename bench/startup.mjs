// Start-up benchmark: time from the program's process start to the page's
// first script and to its loaded document, and the resident memory of the
// program with its web processes once the first screen is up.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/startup.mjs [runs]
//
// QUILLARY_BIN names the program (default build/quillary). Each run uses a
// fresh home folder, so every start is a first start with an empty profile.
import { readFileSync } from "node:fs";
import { descendants, launch, makeHome, sleep } from "../tests/e2e/harness.mjs";

const runs = Number(process.argv[2] ?? process.env.BENCH_RUNS ?? 5);
const ticksPerSecond = 100; // USER_HZ on Linux
const bootTimeMs = Number(/^btime (\d+)$/m.exec(readFileSync("/proc/stat", "utf8"))[1]) * 1000;
const pageSize = 4096;

/// Wall-clock start of a process in epoch milliseconds, from /proc.
function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return bootTimeMs + (Number(fields[19]) / ticksPerSecond) * 1000;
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

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return { median, min: sorted[0], max: sorted.at(-1) };
}

const results = [];
for (let run = 0; run < runs; run++) {
  const home = makeHome();
  const app = await launch(home);
  try {
    const pid = app.pid;
    const page = await app.execute(`
      const nav = performance.getEntriesByType("navigation")[0];
      return { origin: performance.timeOrigin, responseEnd: nav.responseEnd,
               interactive: nav.domInteractive, loaded: nav.loadEventEnd };`);
    await sleep(1000); // let the first screen settle before measuring memory
    const pids = [pid, ...descendants(pid)];
    const start = processStartMs(pid);
    results.push({
      // The web view starts navigating to the entry page.
      navigationMs: page.origin - start,
      // The entry page has arrived and its first (document-start) script runs.
      firstScriptMs: page.origin + page.responseEnd - start,
      // The main module script has run (module scripts run before DOM interactive ends).
      interactiveMs: page.origin + page.interactive - start,
      loadedMs: page.origin + page.loaded - start,
      rssMiB: pids.reduce((sum, p) => sum + rssKiB(p), 0) / 1024,
      pssMiB: pids.reduce((sum, p) => sum + pssKiB(p), 0) / 1024,
      processes: pids.length,
    });
    process.stderr.write(`run ${run + 1}: ${JSON.stringify(results.at(-1))}\n`);
  } finally {
    await app.stop();
    home.remove();
  }
}

const row = (name, unit, key) => {
  const s = summary(results.map((r) => r[key]));
  return `${name.padEnd(34)} median ${s.median.toFixed(0).padStart(6)} ${unit}   spread ${s.min.toFixed(0)}-${s.max.toFixed(0)} ${unit}`;
};
console.log(`start-up over ${runs} runs (${process.env.QUILLARY_BIN ?? "build/quillary"})`);
console.log(row("process start -> navigation starts", "ms", "navigationMs"));
console.log(row("process start -> first page script", "ms", "firstScriptMs"));
console.log(row("process start -> main script run", "ms", "interactiveMs"));
console.log(row("process start -> page loaded", "ms", "loadedMs"));
console.log(row("resident memory (RSS sum)", "MiB", "rssMiB"));
console.log(row("proportional memory (PSS sum)", "MiB", "pssMiB"));

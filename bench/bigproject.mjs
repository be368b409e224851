// Big-project benchmark: open a 1,000-page, 1,000,000-word book (bench/makeBigProject.mjs) through
// File ▸ Open until its first page is painted, the longest frame gap in the 3 s after, and keystroke to
// next frame while typing on its first page; each beside the same steps on a 10-page, 10,000-word book in
// the same run, so the result is a ratio.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/bigproject.mjs [runs]
//
// QUILLARY_BIN names the program; the default is the release build with the test hooks (the open
// dialog's answer comes from a file), build-release-hooks/quillary, configured and built here when
// missing. Each start uses a fresh home folder; a new project is open when File ▸ Open is clicked.
import { spawnSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, makeHome, REPO, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { clickButton, findButton, startProject } from "../tests/e2e/ui_helpers.mjs";
import { alternatingRuns } from "./alternatingRuns.mjs";
import { keyFrameSamples } from "./keyFrames.mjs";
import { quantile } from "./stats.mjs";
import { writeBigProject } from "./makeBigProject.mjs";

const runs = Number(process.argv[2] ?? process.env.BENCH_RUNS ?? 3);
const KEYS = Number(process.env.BENCH_KEYS ?? 60);
const AFTER_MS = 3000; // frame gaps are watched this long after the first page is painted
const IDLE_MS = 1000; // and this long before the click, with the new project idle
const defaultBinary = resolve(REPO, "build-release-hooks/quillary");
const binary = resolve(REPO, process.env.QUILLARY_BIN ?? defaultBinary);
const PROJECTS = {
  big: { pages: 1000, words: 1_000_000 },
  small: { pages: 10, words: 10_000 },
};

/** The release build with the test hooks, as a user's program apart from the dialog answers. */
function ensureBuild() {
  if (existsSync(binary) || binary !== defaultBinary) return;
  const dir = resolve(binary, "..");
  const steps = [
    ["cmake", ["-S", REPO, "-B", dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DQUILLARY_BUILD_TESTS=OFF",
      "-DQUILLARY_TEST_HOOKS=ON", "-DQUILLARY_UI_DIST="]],
    ["ninja", ["-C", dir, "-j", "6", "quillary"]],
  ];
  for (const [command, args] of steps) {
    const done = spawnSync(command, args, { stdio: "inherit" });
    if (done.status !== 0) throw new Error(`building the program failed: ${command} ${args.join(" ")}`);
  }
}

/**
 * Clicks File ▸ Open (the dialog answers with the project) and times the click to the first frame
 * painted with the first page's text in the editor, then records every frame for AFTER_MS; the frames
 * of the second before the click are the reference.
 */
async function timeOpen(app) {
  await clickButton(app, "Menu");
  const open = await findButton(app, "Open", { scope: '[data-testid="file-menu"]' });
  await app.execute(
    `const after = arguments[0];
     const shown = () => (document.querySelector(".ProseMirror")?.textContent ?? "").startsWith("Scene 1 ");
     const watch = (window.__benchOpen = { clicked: null, seen: null, painted: null, frames: [], done: false });
     document.addEventListener("click", (event) => { watch.clicked ??= event.timeStamp; }, { capture: true, once: true });
     const frame = (now) => {
       watch.frames.push(now);
       if (watch.clicked !== null) {
         // A frame callback runs before that frame's style, layout and paint: the frame that first
         // holds the page is painted by the time the next callback runs.
         if (watch.painted === null && watch.seen !== null) watch.painted = now;
         if (watch.seen === null && shown()) watch.seen = now;
         if (watch.painted !== null && now - watch.painted > after) { watch.done = true; return; }
       }
       requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    AFTER_MS,
  );
  await sleep(IDLE_MS); // idle frames before the click: the reference for the gaps after
  await open.click();
  await waitFor(() => app.execute("return window.__benchOpen.done;"), 60_000, "the first page and the frames after it");
  const watch = await app.execute("return window.__benchOpen;");
  const worstGap = (frames) => {
    let worst = { gap: 0, at: 0 };
    for (let i = 1; i < frames.length; i++)
      if (frames[i] - frames[i - 1] > worst.gap) worst = { gap: frames[i] - frames[i - 1], at: frames[i - 1] };
    return worst;
  };
  const idle = worstGap(watch.frames.filter((t) => t < watch.clicked));
  const after = worstGap(watch.frames.filter((t) => t >= watch.painted));
  return {
    openMs: watch.painted - watch.clicked,
    worstGapAfterMs: after.gap,
    worstGapStartsMs: after.at - watch.painted,
    idleWorstGapMs: idle.gap,
  };
}

/** Real key presses into the editor, each timed from its keydown to the next frame; the first one apart. */
async function timeKeys(app) {
  const samples = await keyFrameSamples(app, KEYS);
  return { firstKeyMs: samples[0], keyMedianMs: quantile(samples.slice(1), 0.5), keyP95Ms: quantile(samples.slice(1), 0.95) };
}

async function measure(which) {
  const home = makeHome();
  const path = join(home.root, `${which}.qlp`);
  writeBigProject(path, PROJECTS[which]);
  const answers = join(home.root, "dialog-answers");
  writeFileSync(answers, `${JSON.stringify(path)}\n`);
  const app = await launch(home, { binary, env: { QUILLARY_TEST_DIALOG_ANSWERS: answers } });
  try {
    await startProject(app, "Document Mode");
    await sleep(2000); // the new project settles first
    const opened = await timeOpen(app);
    return { ...opened, ...(await timeKeys(app)) };
  } finally {
    await app.stop();
    home.remove();
  }
}

ensureBuild();
const results = await alternatingRuns(runs, ["big", "small"], measure);

const rows = [
  ["File > Open click -> first page painted", "openMs"],
  ["worst frame gap in the 3 s after", "worstGapAfterMs"],
  ["  ... starting this long after the paint", "worstGapStartsMs"],
  ["reference: worst idle frame gap (1 s)", "idleWorstGapMs"],
  ["first key after opening -> next frame", "firstKeyMs"],
  ["keystroke -> next frame, median", "keyMedianMs"],
  ["keystroke -> next frame, p95", "keyP95Ms"],
];
const median = (list, key) => quantile(list.map((r) => r[key]), 0.5);
const spread = (list, key) => `${Math.min(...list.map((r) => r[key])).toFixed(0)}-${Math.max(...list.map((r) => r[key])).toFixed(0)}`;
console.log(`big project over ${runs} runs each, medians (${binary})`);
console.log(`  1,000 pages and 1,000,000 words beside 10 pages and 10,000 words`);
for (const [name, key] of rows) {
  const big = median(results.big, key);
  const small = median(results.small, key);
  console.log(
    `${name.padEnd(40)} ${big.toFixed(0).padStart(5)} ms (${spread(results.big, key)})   small ${small.toFixed(0).padStart(5)} ms   ratio ${(big / small).toFixed(2)}`,
  );
}

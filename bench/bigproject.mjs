// Big-project benchmark: open a 1,000-page, 1,000,000-word book (bench/makeBigProject.mjs) until its first
// page shows, the first key typed after that, and keystroke to next frame while typing on; each beside
// the same steps on a 10-page, 10,000-word book in the same run, so the result is a ratio.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/bigproject.mjs [runs]
//
// QUILLARY_BIN names the program (default build/quillary). Each start uses a fresh home folder; the
// project is opened as a file dropped on the start screen, after the start screen has been idle 2 s.
import { join } from "node:path";
import { launch, makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { keyFrameSamples } from "./keyFrames.mjs";
import { quantile } from "./stats.mjs";
import { writeBigProject } from "./makeBigProject.mjs";

const runs = Number(process.argv[2] ?? process.env.BENCH_RUNS ?? 3);
const KEYS = Number(process.env.BENCH_KEYS ?? 60);
const PROJECTS = {
  big: { pages: 1000, words: 1_000_000 },
  small: { pages: 10, words: 10_000 },
};

/** Drops the file on the window and times it until the first page's text is in the editor, to the next frame. */
async function timeOpen(app, path) {
  return app.executeAsync(
    `const [path, done] = arguments;
     const start = performance.now();
     const shown = () => (document.querySelector(".ProseMirror")?.textContent ?? "").startsWith("Scene 1 ");
     // Polled by timer: the web view runs animation frames only when it has something to draw.
     const check = () => (shown() ? requestAnimationFrame(() => done(performance.now() - start)) : setTimeout(check, 1));
     window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: "drop", paths: [path], position: { x: 1, y: 1 } } });
     check();`,
    path,
  );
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
  const app = await launch(home);
  try {
    await waitFor(() => app.execute(`return !!document.querySelector('[data-testid="welcome-view"]');`), 30_000, "the start screen");
    await sleep(2000); // the start screen idles: the project views' code is fetched meanwhile
    const openMs = await timeOpen(app, path);
    return { openMs, ...(await timeKeys(app)) };
  } finally {
    await app.stop();
    home.remove();
  }
}

const results = { big: [], small: [] };
for (let run = 0; run < runs; run++) {
  for (const which of run % 2 ? ["small", "big"] : ["big", "small"]) {
    const figures = await measure(which);
    results[which].push(figures);
    process.stderr.write(`run ${run + 1} ${which}: ${JSON.stringify(figures)}\n`);
  }
}

const rows = [
  ["open until the first page shows", "openMs"],
  ["first key after opening -> next frame", "firstKeyMs"],
  ["keystroke -> next frame, median", "keyMedianMs"],
  ["keystroke -> next frame, p95", "keyP95Ms"],
];
const median = (list, key) => quantile(list.map((r) => r[key]), 0.5);
console.log(`big project over ${runs} runs each, medians (${process.env.QUILLARY_BIN ?? "build/quillary"})`);
console.log(`  1,000 pages and 1,000,000 words beside 10 pages and 10,000 words`);
for (const [name, key] of rows) {
  const big = median(results.big, key);
  const small = median(results.small, key);
  console.log(`${name.padEnd(40)} ${big.toFixed(0).padStart(5)} ms   small ${small.toFixed(0).padStart(5)} ms   ratio ${(big / small).toFixed(2)}`);
}

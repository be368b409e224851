// Save time of a 1,000-page, 1,000,000-word ".qlp" project in the real window, from Ctrl+S until
// the top bar shows "Saved", beside the time the same host takes to write the project's text once
// and to copy the file once (a save that makes a backup does both: the floor a save can reach).
// It also prints where a changed save's time goes: the page's own steps (its `quillary:save-*`
// measures) and, for the write of the file, each stage of the call through the bridge and the host
// (the host's `quillary-trace` lines, printed because the program runs with QUILLARY_TRACE_CALLS).
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/save.mjs
//
// QUILLARY_BIN names the program (default build/quillary, the released build). The project is
// generated into a fresh home folder and opened as the program's command-line argument.
import { readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, waitFor } from "../tests/e2e/harness.mjs";
import { longBookManifest, longBookPages } from "./longBook.mjs";
import { median, medianRange } from "./stats.mjs";

const PAGES = Number(process.env.BENCH_PAGES ?? 1000);
const WORDS_PER_PAGE = Number(process.env.BENCH_WORDS_PER_PAGE ?? 1000);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

/** A project file in the stored layout: two-space JSON, members in their stored order. */
function generateProject(path) {
  const { ids, scenes } = longBookPages(PAGES, WORDS_PER_PAGE);
  const file = { format: "qlp", version: 1, manifest: longBookManifest("bench-project", "Long Book", ids), scenes };
  writeFileSync(path, JSON.stringify(file, null, 2));
}

/** Presses Ctrl+S in the page and times it until the top bar shows "Saved" again after "Saving...". */
function timeSave(app) {
  return app.executeAsync(
    `const done = arguments[0];
     // The label shown carries the test id; the three labels share one cell, so watch that cell.
     const label = () => document.querySelector('[data-testid="save-state"]')?.textContent;
     const cell = document.querySelector('[data-testid="save-state"]').parentElement;
     performance.clearMeasures();
     let sawSaving = false;
     const start = performance.now();
     const observer = new MutationObserver(() => {
       if (label() === "Saving...") sawSaving = true;
       else if (sawSaving && label() === "Saved") {
         observer.disconnect();
         const steps = {};
         for (const m of performance.getEntriesByType("measure"))
           if (m.name.startsWith("quillary:save-")) steps[m.name.slice("quillary:save-".length)] = m.duration;
         done({ ms: performance.now() - start, steps });
       }
     });
     observer.observe(cell, { attributes: true, childList: true, characterData: true, subtree: true });
     document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true, cancelable: true }));`,
  );
}

/** Times one direct write of the project file's own text (read first, untimed) through the bridge. */
function timeRawWrite(app, source, path) {
  return app.executeAsync(
    `const [source, path, done] = arguments;
     const ipc = window.__QUILLARY_IPC__;
     ipc.invoke("fs:read_text_file", { path: source }).then((text) => {
       const start = performance.now();
       return ipc.invoke("fs:write_text_file", { path, text }).then(() => done(performance.now() - start));
     }).catch((error) => done("failed: " + String(error)));`,
    source,
    path,
  );
}

/** Times one host copy of the project file (what a backup costs), or null when the host has no copy. */
function timeRawCopy(app, source, path) {
  return app.executeAsync(
    `const [source, path, done] = arguments;
     const start = performance.now();
     window.__QUILLARY_IPC__.invoke("fs:copy_file", { from: source, to: path }).then(
       () => done(performance.now() - start),
       () => done(null),
     );`,
    source,
    path,
  );
}

function editOpenPage(app, round) {
  return app.execute(
    `const editor = document.querySelector('.tiptap').editor;
     editor.commands.insertContentAt(1, "edit ${round} ");`,
  );
}

/** The host's trace lines written since `from` (an offset into the driver's log). */
function tracesSince(app, from) {
  return app.driverProcess
    .log()
    .slice(from)
    .split("\n")
    .filter((line) => line.startsWith("quillary-trace "))
    .map((line) => JSON.parse(line.slice("quillary-trace ".length)));
}

const STAGES = ["pageToWorldMs", "encodeMs", "transferMs", "hostDecodeMs", "parseMs", "serviceMs", "queueMs", "writeMs", "fsyncMs", "renameMs", "folderFsyncMs", "jobMs", "answerMs"];

/** Median of each named figure over a list of records (missing figures count as 0). */
function medians(records, names) {
  const out = {};
  for (const name of names) out[name] = Number(median(records.map((r) => r[name] ?? 0)).toFixed(1));
  return out;
}

/** One call's stages beside the page's round trip of it; `pageMs` - the stages = time not accounted. */
function callSplit(trace, pageMs) {
  const split = { pageMs: Number(pageMs.toFixed(1)), bytes: trace.bytes };
  for (const name of STAGES) split[name] = trace[name] ?? 0;
  return split;
}

const home = makeHome();
const file = join(home.HOME, "Long Book.qlp");
generateProject(file);
let app;
try {
  app = await launch(home, { args: [file], env: { QUILLARY_TRACE_CALLS: "1" } });
  await waitFor(
    () => app.execute("return (document.querySelector('.tiptap')?.textContent ?? '').includes('Markerpage-0001');"),
    120_000,
    "the generated project to open",
  );
  const state = () => app.execute(`return document.querySelector('[data-testid="save-state"]').textContent;`);
  // Two saves first: the first adds the word history, the second backs up the first's state.
  for (let i = 0; i < 2; i++) await timeSave(app);
  const unchanged = [];
  for (let i = 0; i < RUNS; i++) unchanged.push((await timeSave(app)).ms);
  const changed = [];
  const pageSteps = [];
  const writeSplits = [];
  const backupCopies = [];
  for (let i = 0; i < RUNS; i++) {
    await editOpenPage(app, i);
    await waitFor(async () => (await state()) === "Unsaved", 10_000, "the edit to register");
    const from = app.driverProcess.log().length;
    const save = await timeSave(app);
    changed.push(save.ms);
    pageSteps.push(save.steps);
    // The answer's line is printed once the reply is made; give the log a moment to arrive.
    await new Promise((resolve) => setTimeout(resolve, 200));
    const traces = tracesSince(app, from);
    const write = traces.find((t) => t.cmd === "fs:write_text_file" && t.bytes > 1_000_000);
    if (write) writeSplits.push(callSplit(write, save.steps.write ?? 0));
    const copy = traces.find((t) => t.cmd === "fs:copy_file");
    if (copy) backupCopies.push(copy.jobMs ?? 0);
  }
  const raw = [];
  const rawSplits = [];
  for (let i = 0; i < RUNS; i++) {
    const from = app.driverProcess.log().length;
    const ms = await timeRawWrite(app, file, join(home.HOME, "raw-write.txt"));
    if (typeof ms !== "number") throw new Error(`the reference write ${ms}`);
    raw.push(ms);
    await new Promise((resolve) => setTimeout(resolve, 200));
    const write = tracesSince(app, from).find((t) => t.cmd === "fs:write_text_file");
    if (write) rawSplits.push(callSplit(write, ms));
  }
  const copies = [];
  for (let i = 0; i < RUNS; i++) {
    const ms = await timeRawCopy(app, file, join(home.HOME, "raw-copy.qlp"));
    if (ms !== null) copies.push(ms);
  }
  const backups = readdirSync(`${file}.backups`).filter((n) => n.endsWith(".qlp")).length;
  const stepNames = [...new Set(pageSteps.flatMap((s) => Object.keys(s)))];
  const result = {
    pages: PAGES,
    words: PAGES * WORDS_PER_PAGE,
    fileMiB: Number((statSync(file).size / 1048576).toFixed(1)),
    unchangedSave: medianRange(unchanged),
    changedSave: medianRange(changed),
    referenceOneWrite: medianRange(raw),
    referenceOneCopy: copies.length ? medianRange(copies) : "the host has no fs:copy_file",
    // An unchanged save against one write of the text; a changed one (it makes a backup) against
    // one write and one copy.
    unchangedToReference: Number((median(unchanged) / median(raw)).toFixed(2)),
    changedToReference: Number((median(changed) / (median(raw) + (copies.length ? median(copies) : 0))).toFixed(2)),
    backupsMade: backups,
    // Medians over the changed saves, in ms. The page's steps: "build" the records and manifest,
    // "serialise" the file's text, "backup" (the check and the host's copy), "write" (the call
    // that sends the text, until its answer), "prune"; the rest of a save is the page re-rendering.
    changedSavePageSteps: medians(pageSteps, stepNames),
    // The write's call, stage by stage: the page's half posting to the bridge's world, its encoding
    // there, the transfer to the host process, the host turning it into text, parsing the call, the
    // service reading its arguments, waiting for the worker, then on the worker the write(2), fsync(2)
    // of the file, rename(2) and fsync(2) of the folder (jobMs is the whole job), and the answer's
    // way back to the host's main thread. pageMs is the page's own round trip of the call.
    changedSaveWriteCall: medians(writeSplits, ["pageMs", "bytes", ...STAGES]),
    changedSaveBackupCopyJobMs: backupCopies.length ? Number(median(backupCopies).toFixed(1)) : null,
    referenceWriteCall: medians(rawSplits, ["pageMs", "bytes", ...STAGES]),
  };
  console.log(JSON.stringify(result, null, 2));
} finally {
  await app?.stop();
  home.remove();
}

// Save time of a 1,000-page, 1,000,000-word ".qlp" project in the real window, from Ctrl+S until
// the top bar shows "Saved", beside the time the same host takes to write the project's text once
// and to copy the file once (a save that makes a backup does both: the floor a save can reach).
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/save.mjs
//
// QUILLARY_BIN names the program (default build/quillary, the released build). The project is
// generated into a fresh home folder and opened as the program's command-line argument.
import { readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, waitFor } from "../tests/e2e/harness.mjs";

const PAGES = Number(process.env.BENCH_PAGES ?? 1000);
const WORDS_PER_PAGE = Number(process.env.BENCH_WORDS_PER_PAGE ?? 1000);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const VOCABULARY = ["harbour", "lantern", "quiet", "river", "stone", "morning", "letter", "window", "salt", "garden", "a", "the", "of"];

/** A project file in the stored layout: two-space JSON, members in their stored order. */
function generateProject(path) {
  const ids = Array.from({ length: PAGES }, (_, i) => `page-${String(i + 1).padStart(4, "0")}`);
  const scenes = ids.map((id, p) => {
    const paragraphs = [];
    for (let w = 0; w < WORDS_PER_PAGE; w += 100) {
      const words = Array.from({ length: Math.min(100, WORDS_PER_PAGE - w) }, (_, i) => VOCABULARY[(p * 7 + w + i * 3) % VOCABULARY.length]);
      if (w === 0) words[0] = `Marker${id}`;
      paragraphs.push(`<p>${words.join(" ")}</p>`);
    }
    return { id, title: `Page ${p + 1}`, content: paragraphs.join(""), notes: "", wordCount: WORDS_PER_PAGE };
  });
  const file = {
    format: "qlp",
    version: 1,
    manifest: {
      id: "bench-project",
      name: "Long Book",
      mode: "book",
      createdAt: "2026-01-01",
      lastModified: "2026-01-01T00:00:00.000Z",
      lastOpenSceneId: ids[0],
      tree: ids.map((id, p) => ({ id, label: `Page ${p + 1}`, icon: "FileText", depth: 1 })),
      metadata: { wordTarget: "50000" },
    },
    scenes,
  };
  const text = JSON.stringify(file, null, 2);
  writeFileSync(path, text);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function summary(values) {
  return { medianMs: Math.round(median(values)), minMs: Math.round(Math.min(...values)), maxMs: Math.round(Math.max(...values)) };
}

/** Presses Ctrl+S in the page and times it until the top bar shows "Saved" again after "Saving...". */
function timeSave(app) {
  return app.executeAsync(
    `const done = arguments[0];
     const state = document.querySelector('[data-testid="save-state"]');
     let sawSaving = false;
     const start = performance.now();
     const observer = new MutationObserver(() => {
       if (state.textContent === "Saving...") sawSaving = true;
       else if (sawSaving && state.textContent === "Saved") {
         observer.disconnect();
         done(performance.now() - start);
       }
     });
     observer.observe(state, { childList: true, characterData: true, subtree: true });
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

const home = makeHome();
const file = join(home.HOME, "Long Book.qlp");
generateProject(file);
let app;
try {
  app = await launch(home, { args: [file] });
  await waitFor(
    () => app.execute("return (document.querySelector('.tiptap')?.textContent ?? '').includes('Markerpage-0001');"),
    120_000,
    "the generated project to open",
  );
  const state = () => app.execute(`return document.querySelector('[data-testid="save-state"]').textContent;`);
  // Two saves first: the first adds the word history, the second backs up the first's state.
  for (let i = 0; i < 2; i++) await timeSave(app);
  const unchanged = [];
  for (let i = 0; i < RUNS; i++) unchanged.push(await timeSave(app));
  const changed = [];
  for (let i = 0; i < RUNS; i++) {
    await editOpenPage(app, i);
    await waitFor(async () => (await state()) === "Unsaved", 10_000, "the edit to register");
    changed.push(await timeSave(app));
  }
  const raw = [];
  for (let i = 0; i < RUNS; i++) {
    const ms = await timeRawWrite(app, file, join(home.HOME, "raw-write.txt"));
    if (typeof ms !== "number") throw new Error(`the reference write ${ms}`);
    raw.push(ms);
  }
  const copies = [];
  for (let i = 0; i < RUNS; i++) {
    const ms = await timeRawCopy(app, file, join(home.HOME, "raw-copy.qlp"));
    if (ms !== null) copies.push(ms);
  }
  const backups = readdirSync(`${file}.backups`).filter((n) => n.endsWith(".qlp")).length;
  const result = {
    pages: PAGES,
    words: PAGES * WORDS_PER_PAGE,
    fileMiB: Number((statSync(file).size / 1048576).toFixed(1)),
    unchangedSave: summary(unchanged),
    changedSave: summary(changed),
    referenceOneWrite: summary(raw),
    referenceOneCopy: copies.length ? summary(copies) : "the host has no fs:copy_file",
    // An unchanged save against one write of the text; a changed one (it makes a backup) against
    // one write and one copy.
    unchangedToReference: Number((median(unchanged) / median(raw)).toFixed(2)),
    changedToReference: Number((median(changed) / (median(raw) + (copies.length ? median(copies) : 0))).toFixed(2)),
    backupsMade: backups,
  };
  console.log(JSON.stringify(result, null, 2));
} finally {
  await app?.stop();
  home.remove();
}

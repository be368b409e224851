// Save time of a project folder in the real window, from Ctrl+S until the top bar shows "Saved",
// after an edit (so the save backs up the folder and then writes every page file anew), beside the
// time the same host takes to write the folder's bytes once as one file: the floor a save could reach.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/folderSave.mjs
//
// QUILLARY_BIN names the program (default build/quillary, the released build). BENCH_PAGES (1000),
// BENCH_WORDS_PER_PAGE (2500: 200 pages make about 3.7 MB) and BENCH_RUNS (5) size it. The folder is
// generated into a fresh home and dropped on the start screen.
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, waitFor } from "../tests/e2e/harness.mjs";
import { longBookManifest, longBookPages } from "./longBook.mjs";
import { median, medianRange } from "./stats.mjs";

const PAGES = Number(process.env.BENCH_PAGES ?? 1000);
const WORDS_PER_PAGE = Number(process.env.BENCH_WORDS_PER_PAGE ?? 2500);
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

/** A project folder in the stored layout; gives its total size in bytes. */
function generateFolder(dir) {
  mkdirSync(dir, { recursive: true });
  const { ids, scenes } = longBookPages(PAGES, WORDS_PER_PAGE);
  let bytes = 0;
  for (const scene of scenes) {
    const text = JSON.stringify(scene, null, 2);
    writeFileSync(join(dir, `scene_${scene.id}.json`), text);
    bytes += Buffer.byteLength(text);
  }
  const text = JSON.stringify(longBookManifest("bench-folder", "Long Folder Book", ids), null, 2);
  writeFileSync(join(dir, "project.json"), text);
  return bytes + Buffer.byteLength(text);
}

/** Runs `body` (which calls `done(value)`) in the page and waits, beyond a WebDriver call's limit, for its value. */
async function timed(app, body, ...args) {
  await app.execute(
    `window.__bench = undefined;
     const done = (value) => { window.__bench = value; };
     ${body}`,
    ...args,
  );
  return waitFor(() => app.execute("return window.__bench;"), 600_000, "the timed work");
}

/** Presses Ctrl+S in the page and times it until the top bar shows "Saved" again after "Saving...". */
function timeSave(app) {
  return timed(
    app,
    `const state = () => document.querySelector('[data-testid="save-state"]')?.textContent;
     let sawSaving = false;
     const start = performance.now();
     // Looked up afresh each time: the top bar may draw the state anew while saving.
     const poll = setInterval(() => {
       if (state() === "Saving...") sawSaving = true;
       else if (sawSaving && state() === "Saved") {
         clearInterval(poll);
         done(performance.now() - start);
       }
     }, 2);
     document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true, cancelable: true }));`,
  );
}

/** Times one host write of `text` (sent ahead, untimed, as the page holds it) to one file. */
function timeRawWrite(app, text, path) {
  return timed(
    app,
    `const [text, path] = arguments;
     const start = performance.now();
     window.__QUILLARY_IPC__.invoke("fs:write_text_file", { path, text }).then(
       () => done(performance.now() - start),
       (error) => done("failed: " + String(error)),
     );`,
    text,
    path,
  );
}

const home = makeHome();
const folder = join(home.HOME, "Long Folder Book");
const bytes = generateFolder(folder);
let app;
try {
  app = await launch(home);
  // A folder is opened as a user does: dropped on the start screen.
  await waitFor(() => app.execute(`return !!document.querySelector('[data-testid="welcome-view"]');`), 60_000, "the start screen");
  await app.execute(
    `window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: "drop", paths: [arguments[0]], position: { x: 1, y: 1 } } });`,
    folder,
  );
  await waitFor(
    () => app.execute("return (document.querySelector('.tiptap')?.textContent ?? '').includes('Markerpage-0001');"),
    120_000,
    "the generated folder to open",
  );
  const state = () => app.execute(`return document.querySelector('[data-testid="save-state"]').textContent;`);
  await timeSave(app); // the first save adds the word history
  const saves = [];
  for (let i = 0; i < RUNS; i++) {
    await app.execute(`document.querySelector('.tiptap').editor.commands.insertContentAt(1, "edit ${i} ");`);
    await waitFor(async () => (await state()) === "Unsaved", 10_000, "the edit to register");
    saves.push(await timeSave(app));
  }
  const whole = readdirSync(folder).filter((n) => n.endsWith(".json")).map((n) => readFileSync(join(folder, n), "utf8")).join("");
  const raw = [];
  for (let i = 0; i < RUNS; i++) {
    const ms = await timeRawWrite(app, whole, join(home.HOME, "raw-write.txt"));
    if (typeof ms !== "number") throw new Error(`the reference write ${ms}`);
    raw.push(ms);
  }
  const result = {
    pages: PAGES,
    folderMB: Number((bytes / 1e6).toFixed(1)),
    changedSave: medianRange(saves),
    referenceOneWrite: medianRange(raw),
    saveToReference: Number((median(saves) / median(raw)).toFixed(2)),
    backupsMade: readdirSync(join(folder, "_backups")).filter((n) => !n.startsWith(".")).length,
    rawWriteBytes: statSync(join(home.HOME, "raw-write.txt")).size,
  };
  console.log(JSON.stringify(result, null, 2));
} finally {
  await app?.stop();
  home.remove();
}

// More helpers for the interface tests: host events and key presses dispatched into the page,
// project folders written by hand, the editor's text as it changes, and the backups on disk.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { BIN, waitFor } from "./harness.mjs";
import { editorHtml, editorText, fixtureManifest, readLog } from "./ui_helpers.mjs";

/// Hands the page a host drag-drop event, as the host does for files dragged onto the window.
export const dispatchDrop = (app, type, paths) =>
  app.execute(
    `window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: arguments[0], paths: arguments[1], position: { x: 1, y: 1 } } });`,
    type,
    paths,
  );

/// Drops one path and waits for the workspace showing `text` in the editor.
export async function dropAndOpen(app, path, text) {
  await dispatchDrop(app, "drop", [path]);
  await waitFor(async () => text.test((await editorText(app).catch(() => "")) ?? ""), 10_000, `the dropped project's text ${text}`);
}

/// Key-down events in the element holding the focus (bubbling to the window's listeners).
/// Each entry is a KeyboardEvent init; `gapMs` spaces them as a held key's repeats are spaced.
export async function dispatchKeys(app, events, gapMs = 0) {
  return app.executeAsync(
    `const [events, gap, done] = arguments;
     const target = document.activeElement ?? document.body;
     let prevented = 0;
     (async () => {
       for (const init of events) {
         const e = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
         if (!target.dispatchEvent(e)) prevented++;
         if (gap) await new Promise((r) => setTimeout(r, gap));
       }
       done(prevented);
     })();`,
    events,
    gapMs,
  );
}

/// A project folder as the program writes it: "project.json" and one "scene_<id>.json" per page
/// (plain ids only: letters, digits, "-" and "_").
export function writeProjectFolder(dir, { id = "f-e2e", name = "Folder Fixture", mode = "document", pages }) {
  mkdirSync(dir, { recursive: true });
  const manifest = fixtureManifest({ id, name, mode, pages });
  writeFileSync(join(dir, "project.json"), JSON.stringify(manifest, null, 2));
  for (const p of pages) {
    writeFileSync(join(dir, `scene_${p.id}.json`), JSON.stringify({ id: p.id, title: p.title, content: p.content, notes: "", wordCount: 0 }, null, 2));
  }
}

/// The backup files beside a ".qlp" file (in "<file>.backups"), sorted; [] while there is none.
export function qlpBackups(target) {
  const dir = `${target}.backups`;
  return existsSync(dir) ? readdirSync(dir).filter((n) => n.endsWith(".qlp")).sort() : [];
}

/// The message boxes shown so far, waiting until at least `count` are there.
export function waitForMessages(app, count = 1, ms = 10_000) {
  return waitFor(() => {
    const lines = readLog(app.messageLog);
    return lines.length >= count ? lines : null;
  }, ms, `${count} message box(es)`);
}

export const waitForHtml = (app, pattern, what) =>
  waitFor(async () => pattern.test((await editorHtml(app)) ?? ""), 5000, what ?? `the editor HTML to match ${pattern}`);

export const waitForText = (app, wanted) =>
  waitFor(async () => ((await editorText(app)) ?? "").trim() === wanted, 5000, `the editor text "${wanted}"`);

/// Puts the caret at the end of the editor's text and gives it the focus.
export const caretToEnd = (app) =>
  app.execute(
    `const e = document.querySelector(".ProseMirror"); e.focus();
     const r = document.createRange(); r.selectNodeContents(e); r.collapse(false);
     getSelection().removeAllRanges(); getSelection().addRange(r);`,
  );

/// Selects the whole text of the editor's first paragraph (a native selection the editor follows).
export const selectFirstParagraph = (app) =>
  app.execute(
    `const e = document.querySelector(".ProseMirror"); e.focus();
     const r = document.createRange(); r.selectNodeContents(e.querySelector("p"));
     getSelection().removeAllRanges(); getSelection().addRange(r);`,
  );

/// Starts the program directly in the working folder `cwd` (for relative arguments), shaped as
/// the harness's spawnProgram so that waitForExit can end it by id when it hangs.
export function spawnProgramIn(home, cwd, args) {
  const child = spawn(BIN, args, { cwd, env: home.env(), stdio: ["ignore", "pipe", "pipe"] });
  const out = { stdout: "", stderr: "" };
  child.stdout.on("data", (d) => (out.stdout += d));
  child.stderr.on("data", (d) => (out.stderr += d));
  const exited = new Promise((resolveExit) => child.on("exit", (code, signal) => resolveExit({ code, signal, ...out })));
  return { child, out, exited };
}

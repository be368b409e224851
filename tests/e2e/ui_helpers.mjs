// Helpers for the interface tests: starting the program with its test hooks, finding and using
// the page's controls as a user does, project files on disk, and a screenshot on every failure.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { CALL_TIMEOUT, exitRecordingWrapper, launch, sleep, waitFor, withTimeout } from "./harness.mjs";

export { By, Key };

/// Limit for one interface wait (a view appearing, a file being written).
export const UI_TIMEOUT = 15_000;

/// The JSON lines of a hook log; [] while it does not exist.
export const readLog = (file) =>
  existsSync(file) ? readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line)) : [];

/// Starts the program in `home` with the dialog, message and opener hooks pointed into the home's
/// root folder; `answers` are the dialog answers (one JSON value each, consumed in order). With
/// `recordExit` the program runs through a wrapper that writes its exit status to `app.statusFile`.
/// With `guest` false the sign-in dialog of a start without a sign-in is left open.
export async function startApp(home, { answers = [], recordExit = false, env = {}, args = [], guest = true } = {}) {
  const files = {
    answersFile: join(home.root, "dialog-answers"),
    messageLog: join(home.root, "messages.log"),
    openerLog: join(home.root, "opener.log"),
    statusFile: join(home.root, `exit-status-${Date.now()}`),
  };
  writeFileSync(files.answersFile, answers.map((a) => JSON.stringify(a)).join("\n") + "\n");
  const app = await launch(home, {
    env: {
      QUILLARY_TEST_DIALOG_ANSWERS: files.answersFile,
      QUILLARY_TEST_MESSAGE_LOG: files.messageLog,
      QUILLARY_TEST_OPENER_LOG: files.openerLog,
      ...env,
    },
    args,
    guest,
    ...(recordExit ? { binary: exitRecordingWrapper(home, files.statusFile) } : {}),
  });
  Object.assign(app, files);
  await waitForTestId(app, "welcome-view").catch(() => {});
  return app;
}

/// Runs `body`; on failure saves a screenshot (path printed) before the error goes on.
export async function withScreenshot(app, name, body) {
  try {
    return await body();
  } catch (error) {
    try {
      const safe = name.replace(/[^A-Za-z0-9_-]+/g, "-").slice(0, 80);
      const { file } = await app.screenshot(`ui-${safe}-${Date.now()}`);
      console.error(`screenshot of the failure: ${file}`);
    } catch (shotError) {
      console.error(`no screenshot: ${shotError.message}`);
    }
    throw error;
  }
}

/// One test with its own home and program: `body(app, home)`; screenshot on failure; always stopped.
export async function inApp(t, options, body, makeHome) {
  const home = makeHome();
  let app;
  try {
    app = await startApp(home, options);
    return await withScreenshot(app, t.name, () => body(app, home));
  } finally {
    await app?.stop();
    await removeHome(home);
  }
}

/// Removes a test home; a web process still ending may write into its cache for a moment.
export async function removeHome(home) {
  for (let attempt = 0; ; attempt++) {
    try {
      home.remove();
      return;
    } catch (error) {
      if (attempt >= 10) throw error;
      await sleep(300);
    }
  }
}

const testIdSelector = (id) => `[data-testid="${id}"]`;

/// Whether an element with this test id is in the page now.
export async function hasTestId(app, id) {
  return app.execute(`return !!document.querySelector(arguments[0]);`, testIdSelector(id));
}

export async function waitForTestId(app, id, ms = UI_TIMEOUT) {
  await waitFor(() => hasTestId(app, id).catch(() => false), ms, `[data-testid=${id}]`);
  return app.driver.findElement(By.css(testIdSelector(id)));
}

export async function waitForNoTestId(app, id, ms = UI_TIMEOUT) {
  await waitFor(async () => !(await hasTestId(app, id).catch(() => true)), ms, `[data-testid=${id}] to go`);
}

/// The visible text of the element with this test id ("" when absent).
export async function textOf(app, id) {
  return app.execute(`const e = document.querySelector(arguments[0]); return e ? e.innerText : "";`, testIdSelector(id));
}

/// A button (or menu item) whose trimmed text, accessible name or tooltip is `label`, inside `scope` (a CSS selector).
export async function findButton(app, label, { scope = "body", ms = UI_TIMEOUT } = {}) {
  const find = () =>
    app.execute(
      `const [label, scope] = arguments;
       const root = document.querySelector(scope);
       if (!root) return null;
       for (const b of root.querySelectorAll('button, [role="menuitem"]')) {
         if (b.offsetParent === null && getComputedStyle(b).position !== "fixed") continue;
         const names = [b.innerText.trim(), b.getAttribute("aria-label"), b.getAttribute("title")];
         if (names.includes(label)) return b;
       }
       return null;`,
      label,
      scope,
    );
  await waitFor(async () => (await find().catch(() => null)) !== null, ms, `the button "${label}" in ${scope}`);
  return find();
}

export async function clickButton(app, label, options) {
  const button = await findButton(app, label, options);
  await withTimeout(button.click(), CALL_TIMEOUT, `clicking "${label}"`);
}

/// Clicks a button that ends the program: the driver's answer may not outlive the window.
export async function clickButtonThatEnds(app, label, options) {
  const button = await findButton(app, label, options);
  try {
    await withTimeout(button.click(), 10_000, `clicking "${label}"`);
  } catch {
    // the session ends with the window
  }
}

/// Starts a new project of the mode from the start screen (the card, then "Start Writing").
export async function startProject(app, modeLabel = "Document Mode") {
  await waitForTestId(app, "welcome-view");
  // A card's accessible name is its whole text: it is picked by its bold label, the first line.
  const card = await app.execute(
    `for (const b of document.querySelectorAll('[data-testid="welcome-view"] button[aria-pressed]'))
       if (b.innerText.split("\\n")[0].trim() === arguments[0]) return b;
     return null;`,
    modeLabel,
  );
  if (!card) throw new Error(`no mode card "${modeLabel}"`);
  await withTimeout(card.click(), CALL_TIMEOUT, `clicking the card ${modeLabel}`);
  await waitFor(() => app.execute("return arguments[0].getAttribute('aria-pressed') === 'true';", card), UI_TIMEOUT, "the card to be selected");
  await clickButton(app, "Start Writing");
  await waitForTestId(app, "workspace-layout");
  await waitForEditor(app);
}

/// The editable text of the open page (the ProseMirror element).
export async function waitForEditor(app, ms = UI_TIMEOUT) {
  await waitFor(
    () => app.execute(`return !!document.querySelector('[data-testid="text-editor"] .ProseMirror, .ProseMirror');`).catch(() => false),
    ms,
    "the text editor",
  );
  return app.driver.findElement(By.css(".ProseMirror"));
}

export async function editorHtml(app) {
  return app.execute(`const e = document.querySelector(".ProseMirror"); return e ? e.innerHTML : null;`);
}

export async function editorText(app) {
  return app.execute(`const e = document.querySelector(".ProseMirror"); return e ? e.innerText : null;`);
}

/// Clicks into the editor at the end of its text and types `text` (keys, as a user types).
export async function typeInEditor(app, text) {
  const editor = await waitForEditor(app);
  await withTimeout(editor.click(), CALL_TIMEOUT, "clicking the editor");
  await app.execute(
    `const e = document.querySelector(".ProseMirror"); e.focus();
     const r = document.createRange(); r.selectNodeContents(e); r.collapse(false);
     const s = getSelection(); s.removeAllRanges(); s.addRange(r);`,
  );
  await sleep(100);
  await withTimeout(editor.sendKeys(text), CALL_TIMEOUT, "typing");
  return editor;
}

/// Presses a key chord (e.g. Key.CONTROL, "s") in the element that has the focus.
export async function pressChord(app, ...keys) {
  const actions = app.driver.actions({ async: true });
  const modifiers = keys.slice(0, -1);
  for (const m of modifiers) actions.keyDown(m);
  actions.sendKeys(keys[keys.length - 1]);
  for (const m of modifiers.reverse()) actions.keyUp(m);
  await withTimeout(actions.perform(), CALL_TIMEOUT, `pressing ${keys.join("+")}`);
}

/// The "Saved"/"Unsaved" text of the top bar.
export const saveState = (app) => textOf(app, "save-state");

export async function waitForSaveState(app, wanted, ms = UI_TIMEOUT) {
  await waitFor(async () => (await saveState(app).catch(() => "")) === wanted, ms, `the save state "${wanted}"`);
}

/// The stored project file, parsed; null while it does not exist.
export function readProjectFile(path) {
  return existsSync(path) ? JSON.parse(readFileSync(path, "utf8")) : null;
}

export async function waitForFile(path, test = () => true, ms = UI_TIMEOUT) {
  return waitFor(() => {
    const value = readProjectFile(path);
    return value && test(value) ? value : null;
  }, ms, `${path} to be written`);
}

/// The manifest of a fixture project: one top-level page per entry of `pages`, the first one open.
export function fixtureManifest({ id, name, mode, pages }) {
  return {
    id,
    name,
    mode,
    createdAt: "2026-12-01",
    lastModified: "2026-12-01T10:00:00.000Z",
    lastOpenSceneId: pages[0].id,
    tree: pages.map((p) => ({ id: p.id, label: p.title, icon: "FileText", depth: 1 })),
  };
}

/// A ".qlp" project file as the program writes it, for tests that open one from disk.
export function writeProjectFile(path, { id = "p-e2e", name = "Fixture", mode = "document", pages }) {
  mkdirSync(join(path, ".."), { recursive: true });
  const manifest = fixtureManifest({ id, name, mode, pages });
  const scenes = pages.map((p) => ({ id: p.id, title: p.title, content: p.content, notes: "", wordCount: 0 }));
  writeFileSync(path, JSON.stringify({ format: "qlp", version: 1, manifest, scenes }, null, 2));
}

/// Every tree node of a stored project in preorder.
export function treeNodes(tree) {
  const out = [];
  const walk = (nodes) => {
    for (const n of nodes ?? []) {
      out.push(n);
      walk(n.children);
    }
  };
  walk(tree);
  return out;
}

/// Sends the page the window's close request as the host does for a user's close.
export async function requestClose(app) {
  return app.invoke("window:close", {});
}

/// Waits for the program run through the exit wrapper to end; its exit status.
export async function waitForProgramExit(app, ms = 20_000) {
  await waitFor(() => existsSync(app.statusFile), ms, "the program to exit");
  return readFileSync(app.statusFile, "utf8").trim();
}

/// Ends the program cleanly (saved state: the close passes), so its web storage is written out.
export async function closeCleanly(app) {
  await app.closeWindow();
  if (app.statusFile && app.binary !== undefined) {
    await waitForProgramExit(app).catch(() => {});
  }
  await app.stop();
}

/// The native titles (_NET_WM_NAME, UTF-8) of the display's top-level windows, through xwininfo and xprop.
export function nativeWindowTitles(env = process.env) {
  let tree;
  try {
    tree = execFileSync("xwininfo", ["-root", "-children"], { env, encoding: "utf8", timeout: 5000 });
  } catch {
    return [];
  }
  const titles = [];
  for (const [, id] of tree.matchAll(/^\s+(0x[0-9a-f]+) /gm)) {
    try {
      const out = execFileSync("xprop", ["-id", id, "_NET_WM_NAME"], { env, encoding: "utf8", timeout: 5000 });
      const m = out.match(/= "(.*)"\s*$/);
      if (m) titles.push(JSON.parse(`"${m[1]}"`));
    } catch {
      // the window went away while we looked
    }
  }
  return titles;
}

export async function waitForNativeTitle(wanted, ms = UI_TIMEOUT) {
  let seen = [];
  try {
    await waitFor(() => (seen = nativeWindowTitles()).includes(wanted), ms, `the window title "${wanted}"`);
  } catch (error) {
    throw new Error(`${error.message}; titles seen: ${JSON.stringify(seen)}`);
  }
}

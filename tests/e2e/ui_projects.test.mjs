// Projects on disk through the real window: the first save through the save dialog, a restart,
// reopening by File ▸ Open and from the recent list, and the backup a second save leaves.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, waitFor } from "./harness.mjs";
import {
  Key, clickButton, closeCleanly, editorText, pressChord, readLog, startApp, startProject, textOf, typeInEditor,
  waitForFile, waitForSaveState, waitForTestId, withScreenshot, removeHome,
} from "./ui_helpers.mjs";

/// Runs one program in `home` for `body`; a screenshot on failure; a clean end (so web storage is written).
async function run(home, name, options, body) {
  const app = await startApp(home, { recordExit: true, ...options });
  try {
    await withScreenshot(app, name, () => body(app));
  } finally {
    await closeCleanly(app);
  }
}

async function saveNewProject(home, target, text) {
  await run(home, "first-save", { answers: [target] }, async (app) => {
    await startProject(app, "Document Mode");
    await typeInEditor(app, text);
    await pressChord(app, Key.CONTROL, "s");
    await waitForFile(target);
    await waitForSaveState(app, "Saved");
  });
}

const waitForEditorText = (app, pattern) =>
  waitFor(async () => pattern.test((await editorText(app)) ?? ""), 10_000, `the editor to show ${pattern}`);

describe("projects on disk", () => {
  it("a saved project reopens after a restart through File ▸ Open", async () => {
    const home = makeHome();
    const target = join(home.HOME, "Voyage.qlp");
    try {
      await saveNewProject(home, target, "Voyage begins at noon");
      const stored = JSON.parse(readFileSync(target, "utf8"));
      assert.equal(stored.format, "qlp");
      assert.equal(stored.manifest.name, "Voyage");
      assert.equal(stored.manifest.mode, "document");

      await run(home, "reopen-by-menu", { answers: [target] }, async (app) => {
        // Another project is open; File ▸ Open replaces it.
        await startProject(app, "Writer Mode");
        await clickButton(app, "Menu");
        await waitForTestId(app, "file-menu");
        await clickButton(app, "Open", { scope: '[data-testid="file-menu"]' });
        await waitForEditorText(app, /Voyage begins at noon/);
        assert.match(await textOf(app, "projects-sidebar"), /Voyage/);
        assert.deepEqual(readLog(app.messageLog), []);
      });
    } finally {
      await removeHome(home);
    }
  });

  it("a saved project reopens from the start screen's recent list", async () => {
    const home = makeHome();
    const target = join(home.HOME, "Recent One.qlp");
    try {
      await saveNewProject(home, target, "Found again in the list");
      await run(home, "reopen-recent", {}, async (app) => {
        await waitFor(
          async () => (await app.execute(`return [...document.querySelectorAll('[data-testid="recent-project-entry"]')].some((e) => /Recent One/.test(e.innerText));`)),
          10_000,
          "the recent entry",
        );
        const entry = await app.execute(
          `return [...document.querySelectorAll('[data-testid="recent-project-entry"]')].find((e) => /Recent One/.test(e.innerText));`,
        );
        await entry.click();
        await waitForTestId(app, "workspace-layout");
        await waitForEditorText(app, /Found again in the list/);
      });
    } finally {
      await removeHome(home);
    }
  });

  it("a second save keeps the first state as a backup in <file>.backups", async () => {
    const home = makeHome();
    const target = join(home.HOME, "Kept.qlp");
    try {
      await run(home, "backup", { answers: [target] }, async (app) => {
        await startProject(app, "Document Mode");
        await typeInEditor(app, "first state");
        await pressChord(app, Key.CONTROL, "s");
        await waitForFile(target, (f) => JSON.stringify(f.scenes).includes("first state"));
        await waitForSaveState(app, "Saved");
        await typeInEditor(app, " then more");
        await waitForSaveState(app, "Unsaved");
        await pressChord(app, Key.CONTROL, "s");
        await waitForFile(target, (f) => JSON.stringify(f.scenes).includes("then more"));
        await waitForSaveState(app, "Saved");
      });
      const dir = `${target}.backups`;
      assert.ok(existsSync(dir), `${dir} exists`);
      const backups = readdirSync(dir).filter((n) => n.endsWith(".qlp"));
      assert.equal(backups.length, 1, JSON.stringify(backups));
      assert.match(backups[0], /^\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}-\d{3}Z\.qlp$/);
      const backup = JSON.parse(readFileSync(join(dir, backups[0]), "utf8"));
      const text = JSON.stringify(backup.scenes);
      assert.match(text, /first state/);
      assert.doesNotMatch(text, /then more/);
    } finally {
      await removeHome(home);
    }
  });

  it("File ▸ Open of a broken project file changes nothing: the file stays and the open project stays", async () => {
    const home = makeHome();
    const broken = join(home.HOME, "Broken.qlp");
    const bytes = '{"format": "qlp", "manifest": ';
    writeFileSync(broken, bytes);
    try {
      await run(home, "broken-open", { answers: [broken] }, async (app) => {
        await startProject(app, "Writer Mode");
        await clickButton(app, "Menu");
        await clickButton(app, "Open", { scope: '[data-testid="file-menu"]' });
        await new Promise((r) => setTimeout(r, 1500));
        assert.equal(await textOf(app, "document-title"), "Section 1");
        assert.doesNotMatch(await textOf(app, "projects-sidebar"), /Broken/);
      });
      assert.equal(readFileSync(broken, "utf8"), bytes);
    } finally {
      await removeHome(home);
    }
  });
});

// The workspace shell in the real window: the start screen, the way into the editor, closing with
// unsaved work (draft, exit prompt, end of the program), the recovery banner, Ctrl+S, the theme
// at start and files dropped on the start screen.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { writeFileSync } from "node:fs";
import { makeHome, waitFor } from "./harness.mjs";
import {
  Key, clickButton, clickButtonThatEnds, closeCleanly, editorText, hasTestId, inApp, pressChord, readLog, readProjectFile, requestClose,
  startApp, startProject, textOf, typeInEditor, waitForFile, waitForNoTestId, waitForProgramExit, waitForSaveState,
  waitForTestId, withScreenshot, removeHome, writeProjectFile,
} from "./ui_helpers.mjs";

const draftOf = (app) => app.execute(`return localStorage.getItem("vantor-draft");`);

describe("shell", () => {
  it("shows the start screen first, and a mode card with Start Writing opens the editor layout", (t) =>
    inApp(t, {}, async (app) => {
      await waitForTestId(app, "welcome-view");
      assert.equal(await hasTestId(app, "workspace-layout"), false);
      assert.equal(await hasTestId(app, "draft-recovery-banner"), false);
      assert.equal(await hasTestId(app, "file-drop-overlay"), false);
      assert.match(await textOf(app, "welcome-view"), /Write Without Friction\./);

      await startProject(app, "Writer Mode");
      for (const id of ["top-bar", "projects-sidebar", "centre-pane", "right-sidebar", "project-tree", "resize-handle-left", "resize-handle-right"]) {
        assert.equal(await hasTestId(app, id), true, id);
      }
      assert.equal(await hasTestId(app, "welcome-view"), false);
      // The writer mode's first page is open.
      assert.equal(await textOf(app, "document-title"), "Section 1");
      assert.equal(await app.execute(`return document.querySelector('[aria-label="Writing mode"]').value;`), "writer");
    }, makeHome));

  it("closing with unsaved work writes a draft and asks; Don't Save ends the program; the next start offers the draft", async (t) => {
    const home = makeHome();
    const first = await startApp(home, { recordExit: true });
    try {
      await withScreenshot(first, `${t.name}-first`, async () => {
        await startProject(first, "Document Mode");
        await typeInEditor(first, "Lighthouse keeper's log");
        await waitForSaveState(first, "Unsaved");
        assert.equal(await draftOf(first), null, "no draft before the close request");

        await requestClose(first);
        await waitForTestId(first, "exit-prompt");
        assert.match(await textOf(first, "exit-prompt"), /Do you want to save your changes before exiting\?/);
        const draft = JSON.parse(await draftOf(first));
        assert.equal(draft.project.name, "Untitled Project");
        assert.match(JSON.stringify(draft.documents), /Lighthouse keeper's log/);

        await clickButtonThatEnds(first, "Don't Save", { scope: '[data-testid="exit-prompt"]' });
        assert.equal(await waitForProgramExit(first), "0");
      });
    } finally {
      await first.stop();
    }

    const second = await startApp(home);
    try {
      await withScreenshot(second, `${t.name}-second`, async () => {
        const banner = await waitForTestId(second, "draft-recovery-banner");
        assert.match(await banner.getText(), /Recovered unsaved work on Untitled Project from .+\./);
        // The shell removes the stored draft at start; the banner still holds it.
        await waitFor(async () => (await draftOf(second)) === null, 5000, "the stored draft to be removed at start");
        await clickButton(second, "Restore", { scope: '[data-testid="draft-recovery-banner"]' });
        await waitForTestId(second, "workspace-layout");
        await waitFor(async () => /Lighthouse keeper's log/.test((await editorText(second)) ?? ""), 10_000, "the restored text");
        await waitForSaveState(second, "Unsaved");
      });
    } finally {
      await second.stop();
      await removeHome(home);
    }
  });

  it("Ctrl+S inside the text saves to the chosen path as a qlp file and marks the project saved", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Chapter One.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "Saved by keyboard");
      await waitForSaveState(app, "Unsaved");
      await pressChord(app, Key.CONTROL, "s");
      const file = await waitForFile(target);
      assert.equal(file.format, "qlp");
      assert.equal(file.manifest.name, "Chapter One");
      assert.match(file.scenes.map((s) => s.content).join(""), /Saved by keyboard/);
      await waitForSaveState(app, "Saved");
      assert.deepEqual(readLog(app.messageLog), [], "no message box");
      // The renamed project shows in the sidebar.
      assert.match(await textOf(app, "projects-sidebar"), /Chapter One/);
    }, () => home);
  });

  it("Ctrl+S in a plain input field (the project's name) saves too", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Named.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      await clickButton(app, "Rename project");
      const field = await app.driver.findElement({ css: 'input[aria-label="Project name"]' });
      await field.sendKeys("x");
      await pressChord(app, Key.CONTROL, "s");
      const file = await waitForFile(target);
      assert.equal(file.format, "qlp");
    }, () => home);
  });

  it("applies a stored dark theme on the first frame after a restart", async (t) => {
    const home = makeHome();
    const first = await startApp(home, { recordExit: true });
    try {
      await first.execute(`localStorage.setItem("vantor-settings", JSON.stringify({ theme: "dark" }));`);
    } finally {
      await closeCleanly(first);
    }
    const second = await startApp(home);
    try {
      await withScreenshot(second, t.name, async () => {
        const seen = await second.execute(
          `const root = document.documentElement;
           return { theme: root.dataset.theme, scheme: root.style.colorScheme, bg: getComputedStyle(document.body).backgroundColor };`,
        );
        assert.equal(seen.theme, "dark");
        assert.equal(seen.scheme, "dark");
        // The theme is set by the main module before the first render, not by a later effect: it
        // stands on the root element before the start screen exists, which the bundle's order gives.
        assert.match(seen.bg, /^rgba?\((\d+), (\d+), (\d+)/);
        const [r, g, b] = seen.bg.match(/\d+/g).map(Number);
        assert.ok(r + g + b < 3 * 80, `a dark background, got ${seen.bg}`);
      });
    } finally {
      await second.stop();
      await removeHome(home);
    }
  });

  describe("files dropped on the start screen", () => {
    const drop = (app, type, paths) =>
      app.execute(
        `window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: arguments[0], paths: arguments[1], position: { x: 1, y: 1 } } });`,
        type,
        paths,
      );

    it("shows the drop layer while dragging and opens a dropped .qlp among other files", (t) =>
      inApp(t, {}, async (app, home) => {
        const project = join(home.HOME, "drops", "story.QLP");
        writeProjectFile(project, { name: "Dropped Story", pages: [{ id: "p1", title: "Opening", content: "<p>Harbour at dawn</p>" }] });
        const notes = join(home.HOME, "drops", "notes.txt");
        writeFileSync(notes, "plain");
        await waitForTestId(app, "welcome-view");
        await drop(app, "enter", [notes, project]);
        await waitForTestId(app, "file-drop-overlay");
        assert.match(await textOf(app, "file-drop-overlay"), /Drop your project to open it/);
        await drop(app, "leave", []);
        await waitForNoTestId(app, "file-drop-overlay");
        await drop(app, "drop", [notes, project]);
        await waitForTestId(app, "workspace-layout");
        await waitFor(async () => /Harbour at dawn/.test((await editorText(app)) ?? ""), 10_000, "the dropped project's text");
        assert.match(await textOf(app, "projects-sidebar"), /Dropped Story/);
        assert.deepEqual(readLog(app.messageLog), []);
      }, makeHome));

    for (const [what, name, reason] of [
      ["a DOCX file that is no archive", "broken.docx", /^Could not open the dropped file: \S/],
      ["a folder without a project", "empty-folder", /^Could not open the dropped file: No project found at the dropped path$/],
      // Neither a project nor an importable document: looked into as a folder, where nothing can be.
      ["a file of another kind", "report.odt", /^Could not open the dropped file: No project found at the dropped path$/],
      ["a picture", "cover.png", /^Could not open the dropped file: No project found at the dropped path$/],
    ]) {
      it(`dropping ${what} shows a message box and stays on the start screen`, (t) =>
        inApp(t, {}, async (app, home) => {
          const path = join(home.HOME, name);
          if (name.includes(".")) writeFileSync(path, "hello");
          else (await import("node:fs")).mkdirSync(path);
          await waitForTestId(app, "welcome-view");
          await drop(app, "drop", [path]);
          const [box] = await waitFor(() => {
            const lines = readLog(app.messageLog);
            return lines.length ? lines : null;
          }, 10_000, "the message box");
          assert.equal(box.title, "Quillary");
          assert.equal(box.kind, "error");
          assert.match(box.message, reason);
          assert.equal(await hasTestId(app, "welcome-view"), true);
          assert.equal(readProjectFile(join(home.HOME, "x.qlp")), null);
        }, makeHome));
    }
  });
});

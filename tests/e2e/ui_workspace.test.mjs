// The workspace in the real window: the binder (add, rename, reorder by drag, delete and undo)
// with the tree as saved, the native title's unsaved mark, the Backups & History dialog, the lock
// and the focus layout's zones.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, editorText, findButton, inApp, pressChord, readProjectFile, startProject, textOf, treeNodes,
  typeInEditor, waitForFile, waitForNativeTitle, waitForNoTestId, waitForSaveState, waitForTestId,
} from "./ui_helpers.mjs";

/// The binder's rows as [id, label] in screen order.
const rows = (app) =>
  app.execute(
    `return [...document.querySelectorAll('[data-testid="project-tree"] [role="treeitem"]')]
       .map((r) => [r.dataset.testid.replace(/^tree-node-/, ""), r.innerText.trim()]);`,
  );
const labels = async (app) => (await rows(app)).map(([, label]) => label);

/// Focuses a row (its hover buttons show while it holds the focus) and presses one of them.
async function rowButton(app, nodeId, label) {
  await app.execute(`document.querySelector(arguments[0]).focus();`, `[data-testid="tree-node-${nodeId}"]`);
  await clickButton(app, label, { scope: `[data-testid="tree-node-${nodeId}"]` });
}

/// An HTML5 drag of one row onto another, dropped at `fraction` of the target's height.
async function dragRow(app, fromId, toId, fraction) {
  await app.execute(
    `const [from, to, fraction] = arguments;
     const source = document.querySelector('[data-testid="tree-node-' + from + '"]');
     const target = document.querySelector('[data-testid="tree-node-' + to + '"]');
     const data = new DataTransfer();
     const rect = target.getBoundingClientRect();
     const at = { clientX: rect.left + 10, clientY: rect.top + rect.height * fraction };
     const fire = (el, type, extra = {}) =>
       el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data, ...extra }));
     fire(source, "dragstart");
     fire(target, "dragenter", at);
     fire(target, "dragover", at);
     fire(target, "drop", at);
     fire(source, "dragend");`,
    fromId,
    toId,
    fraction,
  );
}

async function saveWithCtrlS(app) {
  await app.execute(`document.querySelector(".ProseMirror").focus();`);
  await pressChord(app, Key.CONTROL, "s");
  await waitForSaveState(app, "Saved");
}

describe("workspace", () => {
  it("binder: add, rename, reorder by drag, delete with undo; the tree is saved in the file", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Binder.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Writer Mode");
      assert.deepEqual(await labels(app), ["Sections", "Section 1", "Outline", "Notes"]);

      // Add: "Section 1" is no folder, so the new page goes to the top level, last, and is selected.
      await app.execute(`document.querySelector('[data-testid="tree-node-section1"]').click();`);
      await clickButton(app, "Add section");
      await waitFor(async () => (await labels(app)).includes("New Section"), 5000, "the new page");
      const [newId] = (await rows(app)).find(([, label]) => label === "New Section");
      assert.equal(await textOf(app, "document-title"), "New Section");
      await waitForSaveState(app, "Unsaved");

      // Rename in place.
      await rowButton(app, newId, "Rename New Section");
      const field = await app.driver.findElement({ css: 'input[aria-label="Rename New Section"]' });
      await field.sendKeys(Key.END, ...Array(40).fill(Key.BACK_SPACE), "Epilogue", Key.ENTER);
      await waitFor(async () => (await labels(app)).includes("Epilogue"), 5000, "the renamed page");

      // Drag "Epilogue" onto the top 30 % of "Outline": before it.
      await dragRow(app, newId, "outline", 0.1);
      await waitFor(async () => (await labels(app)).join("|") === "Sections|Section 1|Epilogue|Outline|Notes", 5000, "the move")
        .catch(async (error) => { throw new Error(`${error.message}: ${JSON.stringify(await rows(app))}`); });
      // Drag "Notes" into the middle of "Outline": inside it, which makes it a folder.
      await dragRow(app, "notes", "outline", 0.5);
      await waitFor(async () => (await labels(app)).join("|") === "Sections|Section 1|Epilogue|Outline|Notes", 5000, "the nesting");

      // Delete with undo.
      await rowButton(app, newId, "Delete Epilogue");
      const toast = await waitForTestId(app, "undo-toast");
      assert.equal(await toast.getText(), "Deleted “Epilogue”\nUndo".replace("\n", (await toast.getText()).includes("\n") ? "\n" : " "));
      assert.equal((await labels(app)).includes("Epilogue"), false);
      await clickButton(app, "Undo", { scope: '[data-testid="undo-toast"]' });
      await waitForNoTestId(app, "undo-toast");
      assert.equal((await labels(app)).join("|"), "Sections|Section 1|Epilogue|Outline|Notes");

      await saveWithCtrlS(app);
      const file = await waitForFile(target);
      const tree = file.manifest.tree;
      assert.deepEqual(tree.map((n) => n.label), ["Sections", "Epilogue", "Outline"]);
      assert.deepEqual(tree[2].children.map((n) => n.label), ["Notes"]);
      assert.equal(tree[1].id, newId);
      assert.ok(treeNodes(tree).some((n) => n.label === "Section 1"));
    }, () => home);
  });

  it("the native title shows the unsaved mark after an edit and loses it after Ctrl+S", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Titled.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await waitForNativeTitle("Quillary");
      await startProject(app, "Document Mode");
      await waitForNativeTitle("Untitled Project — Quillary");
      await typeInEditor(app, "mark me");
      await waitForNativeTitle("Untitled Project • — Quillary");
      await saveWithCtrlS(app);
      await waitForNativeTitle("Titled — Quillary");
      // The page's own title stays the product name.
      assert.equal(await app.driver.getTitle(), "Quillary");
    }, () => home);
  });

  it("Backups & History lists the backups of earlier saves, and Restore brings the earlier text back", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "History.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      for (const word of ["alpha", " beta", " gamma"]) {
        await typeInEditor(app, word);
        await waitForSaveState(app, "Unsaved");
        await saveWithCtrlS(app);
        await waitForFile(target, (f) => JSON.stringify(f.scenes).includes(word.trim()));
        await sleep(20); // backups are named by the millisecond
      }
      await clickButton(app, "Backups & history");
      const dialog = await waitForTestId(app, "backups-dialog");
      assert.match(await dialog.getText(), /Backups & History/);
      assert.match(await dialog.getText(), /History/);
      await waitFor(
        async () => (await app.execute(`return document.querySelectorAll('[data-testid="backups-dialog"] ul[aria-label="Backups"] li').length;`)) === 2,
        10_000,
        "two backups listed",
      );
      // Newest first: the last one holds "alpha beta", the older "alpha".
      const older = await app.execute(
        `const items = document.querySelectorAll('[data-testid="backups-dialog"] ul[aria-label="Backups"] li');
         return items[items.length - 1].querySelector("button");`,
      );
      await older.click();
      await waitForNoTestId(app, "backups-dialog");
      await waitFor(async () => ((await editorText(app)) ?? "").trim() === "alpha", 10_000, "the restored text");
      // Restoring backed up the state it replaced.
      const backups = (await import("node:fs")).readdirSync(`${target}.backups`);
      assert.equal(backups.length, 3, JSON.stringify(backups));
      assert.match(JSON.stringify(readProjectFile(target).scenes), /alpha/);
      assert.doesNotMatch(JSON.stringify(readProjectFile(target).scenes), /beta/);
    }, () => home);
  });

  it("the lock makes the page read-only until it is switched off", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Locked.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "fixed words");
      await saveWithCtrlS(app);
      await clickButton(app, "Backups & history");
      await waitForTestId(app, "backups-dialog");
      await clickButton(app, "Lock document", { scope: '[data-testid="backups-dialog"]' });
      await findButton(app, "Locked", { scope: '[data-testid="backups-dialog"]' });
      await clickButton(app, "Close", { scope: '[data-testid="backups-dialog"]' });
      await waitForNoTestId(app, "backups-dialog");
      assert.equal(await app.execute(`return document.querySelector(".ProseMirror").getAttribute("contenteditable");`), "false");
      assert.equal(await app.execute(`return document.querySelector('[aria-label="Backups"]').dataset.locked;`), "true");
      const bold = await findButton(app, "Bold", { scope: '[data-testid="formatting-toolbar"]' });
      assert.equal(await bold.isEnabled(), false);
      const editor = await app.driver.findElement({ css: ".ProseMirror" });
      await editor.click();
      await editor.sendKeys("more").catch(() => {});
      assert.equal(((await editorText(app)) ?? "").trim(), "fixed words");
      assert.equal(await textOf(app, "save-state"), "Saved");

      await clickButton(app, "Backups & history");
      await clickButton(app, "Locked", { scope: '[data-testid="backups-dialog"]' });
      await clickButton(app, "Close", { scope: '[data-testid="backups-dialog"]' });
      assert.equal(await app.execute(`return document.querySelector(".ProseMirror").getAttribute("contenteditable");`), "true");
    }, () => home);
  });

  describe("focus layout", () => {
    for (const [mode, zones] of [
      ["Book Mode", ["Story ideas", "Steady points", "Character builder", "Daily goals"]],
      ["Writer Mode", ["Sections", "Outline", "Notes", "Daily goals"]],
      ["Essay Mode", ["Outline", "Sources", "Notes", "Daily goals"]],
      ["Journal Mode", ["Entries", "Prompts", "Reflect", "Daily goals"]],
      ["Document Mode", ["Document", "Outline", "Notes", "Daily goals"]],
    ]) {
      it(`${mode} shows its zones`, (t) =>
        inApp(t, {}, async (app) => {
          await startProject(app, mode);
          await clickButton(app, "Focus", { scope: '[data-testid="top-bar"]' });
          await waitForTestId(app, "focus-layout");
          const shown = await app.execute(
            `return [...document.querySelectorAll('[data-testid="focus-zones"] button')].map((b) => b.innerText.trim());`,
          );
          assert.deepEqual(shown, zones);
          assert.equal(await app.execute(`return !!document.querySelector('[data-testid="focus-content"]');`), true);
        }, makeHome));
    }

    it("a zone the project lacks creates its page once and opens it", (t) =>
      inApp(t, {}, async (app) => {
        await startProject(app, "Document Mode");
        await clickButton(app, "Focus", { scope: '[data-testid="top-bar"]' });
        await waitForTestId(app, "focus-layout");
        await app.driver.findElement({ css: '[data-testid="focus-zone-outline"]' }).click();
        await sleep(300);
        await app.driver.findElement({ css: '[data-testid="focus-zone-document"]' }).click();
        await sleep(300);
        await app.driver.findElement({ css: '[data-testid="focus-zone-outline"]' }).click();
        await sleep(300);
        await clickButton(app, "Focus Mode", { scope: '[data-testid="top-bar"]' });
        await waitForTestId(app, "workspace-layout");
        assert.deepEqual(await labels(app), ["Document", "Outline"]);
        assert.equal(await textOf(app, "document-title"), "Outline");
        await waitForSaveState(app, "Unsaved");
      }, makeHome));
  });
});

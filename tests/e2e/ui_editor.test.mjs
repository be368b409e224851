// The text editor in the real window: typing and formatting, undo and redo, find and replace,
// the context menu's clipboard commands, renaming from the title bar, what prints, and the text
// after a save and a reopen.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, closeCleanly, editorHtml, editorText, findButton, inApp, pressChord, removeHome, startApp,
  startProject, textOf, typeInEditor, waitForFile, waitForSaveState, waitForTestId, withScreenshot,
} from "./ui_helpers.mjs";

const waitForHtml = (app, pattern, what) =>
  waitFor(async () => pattern.test((await editorHtml(app)) ?? ""), 5000, what ?? `the editor HTML to match ${pattern}`);
const waitForText = (app, wanted) =>
  waitFor(async () => ((await editorText(app)) ?? "").trim() === wanted, 5000, `the editor text "${wanted}"`);

async function selectAllInEditor(app) {
  await app.execute(`document.querySelector(".ProseMirror").focus();`);
  await pressChord(app, Key.CONTROL, "a");
}

describe("editor", () => {
  it("types and formats: Bold from the toolbar and Ctrl+B", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "plain ");
      await clickButton(app, "Bold", { scope: '[data-testid="formatting-toolbar"]' });
      await app.execute(`document.querySelector(".ProseMirror").focus();`);
      await app.driver.findElement({ css: ".ProseMirror" }).sendKeys("strong");
      await waitForHtml(app, /plain <strong>strong<\/strong>/);
      await pressChord(app, Key.CONTROL, "b");
      await app.driver.findElement({ css: ".ProseMirror" }).sendKeys(" after");
      await waitForHtml(app, /<strong>strong<\/strong> after/);
      await pressChord(app, Key.CONTROL, "b");
      await app.driver.findElement({ css: ".ProseMirror" }).sendKeys("!");
      await waitForHtml(app, /after<strong>!<\/strong>/);
      await waitForSaveState(app, "Unsaved");
      await waitFor(async () => (await textOf(app, "word-count")) === "3 words", 5000, "the word count of 3");
    }, makeHome));

  it("undoes and redoes from the toolbar and with Ctrl+Z / Ctrl+Shift+Z", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "keep this");
      await sleep(600); // a pause closes one undo step
      await app.driver.findElement({ css: ".ProseMirror" }).sendKeys(" and this");
      await waitForText(app, "keep this and this");
      await clickButton(app, "Undo", { scope: '[data-testid="formatting-toolbar"]' });
      await waitForText(app, "keep this");
      await clickButton(app, "Redo", { scope: '[data-testid="formatting-toolbar"]' });
      await waitForText(app, "keep this and this");
      await app.execute(`document.querySelector(".ProseMirror").focus();`);
      await pressChord(app, Key.CONTROL, "z");
      await waitForText(app, "keep this");
      await pressChord(app, Key.CONTROL, Key.SHIFT, "z");
      await waitForText(app, "keep this and this");
    }, makeHome));

  it("finds every match and replaces them all", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "the cat saw a Cat and a cat");
      await pressChord(app, Key.CONTROL, "f");
      await waitForTestId(app, "find-replace-bar");
      const find = await app.driver.findElement({ css: 'input[aria-label="Find"]' });
      await find.sendKeys("cat");
      await waitFor(async () => /of 3$/.test(await textOf(app, "find-counter")), 5000, "three matches");
      await app.driver.findElement({ css: 'input[aria-label="Replace"]' }).sendKeys("dog");
      await clickButton(app, "Replace All", { scope: '[data-testid="find-replace-bar"]' });
      await waitForText(app, "the dog saw a dog and a dog");
      await waitFor(async () => (await textOf(app, "find-counter")) === "0 of 0", 5000, "no match left");
      await waitForSaveState(app, "Unsaved");
      await clickButton(app, "Close find and replace");
      await waitFor(async () => !(await app.execute(`return !!document.querySelector('[data-testid="find-replace-bar"]');`)), 5000, "the bar to close");
    }, makeHome));

  it("the context menu's Copy, Cut and Paste go through the clipboard", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "echo");
      // The page's own context-menu event on the text: a pointer right-click would move the caret
      // and drop the selection before the menu opens.
      const openMenu = async () => {
        await app.execute(
          `const p = document.querySelector(".ProseMirror p"); const b = p.getBoundingClientRect();
           p.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: b.left + 5, clientY: b.top + 5, button: 2 }));`,
        );
        return waitForTestId(app, "editor-context-menu");
      };
      await selectAllInEditor(app);
      await openMenu();
      await clickButton(app, "Copy", { scope: '[data-testid="editor-context-menu"]' });
      // Paste at the end: the text twice.
      await app.execute(
        `const e = document.querySelector(".ProseMirror"); e.focus();
         const r = document.createRange(); r.selectNodeContents(e); r.collapse(false);
         getSelection().removeAllRanges(); getSelection().addRange(r);`,
      );
      await openMenu();
      await clickButton(app, "Paste", { scope: '[data-testid="editor-context-menu"]' });
      await waitForText(app, "echoecho");
      await selectAllInEditor(app);
      await openMenu();
      await clickButton(app, "Cut", { scope: '[data-testid="editor-context-menu"]' });
      await waitForText(app, "");
      await openMenu();
      await clickButton(app, "Paste", { scope: '[data-testid="editor-context-menu"]' });
      await waitForText(app, "echoecho");
    }, makeHome));

  it("renames the page from the title bar; the binder follows", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Writer Mode");
      await clickButton(app, "Rename document", { scope: '[data-testid="document-title-bar"]' });
      const field = await app.driver.findElement({ css: 'input[aria-label="Rename document"]' });
      await field.sendKeys(Key.END, ...Array(40).fill(Key.BACK_SPACE), "Arrival", Key.ENTER);
      await waitFor(async () => (await textOf(app, "document-title")) === "Arrival", 5000, "the new title");
      assert.equal((await textOf(app, "tree-node-section1")).trim(), "Arrival");
      await waitForSaveState(app, "Unsaved");
      // Pressing "Rename" while the field is open keeps what was typed.
      await clickButton(app, "Rename document", { scope: '[data-testid="document-title-bar"]' });
      const again = await app.driver.findElement({ css: 'input[aria-label="Rename document"]' });
      await again.sendKeys(Key.END, ...Array(10).fill(Key.BACK_SPACE), "Departure");
      await clickButton(app, "Rename document", { scope: '[data-testid="document-title-bar"]' });
      await waitFor(async () => (await textOf(app, "document-title")) === "Departure", 5000, "the title typed before Rename");
      assert.equal((await textOf(app, "tree-node-section1")).trim(), "Departure");
    }, makeHome));

  it("printing shows only the print area: the print rules hide everything else", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "to paper");
      // The page's style sheets as text (their own files and inline styles), then their print blocks.
      const found = await app.executeAsync(`
        const done = arguments[arguments.length - 1];
        const links = [...document.querySelectorAll('link[rel="stylesheet"]')].map((l) => l.href);
        Promise.all(links.map((href) => fetch(href).then((r) => r.text()).catch(() => "")))
          .then((texts) => {
            texts.push(...[...document.querySelectorAll("style")].map((s) => s.textContent));
            const areas = [...document.querySelectorAll(".print-area")];
            done({ css: texts.join("\\n"), areas: areas.map((a) => a.dataset.testid), holdsEditor: areas.some((a) => a.querySelector(".ProseMirror")) });
          });`);
      const blocks = [...found.css.matchAll(/@media print\s*{((?:[^{}]*{[^{}]*})*)[^{}]*}/g)].map((m) => m[1].replace(/\s+/g, " "));
      assert.ok(blocks.length > 0, "the page has print rules");
      assert.ok(blocks.some((b) => /body \*\s*{\s*visibility:\s*hidden/.test(b)), `a print rule hides the page: ${blocks[0]}`);
      assert.ok(blocks.some((b) => /\.print-area \*\s*{\s*visibility:\s*visible/.test(b)), `a print rule shows the print area: ${blocks[0]}`);
      assert.deepEqual(found.areas, ["text-editor-pane"]);
      assert.equal(found.holdsEditor, true);
      // The toolbar, the binder and the top bar are outside the print area.
      for (const id of ["formatting-toolbar", "projects-sidebar", "top-bar", "editor-status-bar"]) {
        assert.equal(await app.execute(`return !!document.querySelector('[data-testid="${id}"]').closest(".print-area");`), false, id);
      }
      await findButton(app, "Print", { scope: '[data-testid="editor-status-bar"]' });
    }, makeHome));

  it("formatted text survives a save and a reopen after a restart", async (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Formatted.qlp");
    try {
      const first = await startApp(home, { answers: [target], recordExit: true });
      try {
        await withScreenshot(first, `${t.name}-first`, async () => {
          await startProject(first, "Document Mode");
          await typeInEditor(first, "Bold ");
          await pressChord(first, Key.CONTROL, "b");
          await first.driver.findElement({ css: ".ProseMirror" }).sendKeys("move");
          await pressChord(first, Key.CONTROL, "s");
          await waitForFile(target, (f) => /<strong>move<\/strong>/.test(JSON.stringify(f.scenes)));
          await waitForSaveState(first, "Saved");
        });
      } finally {
        await closeCleanly(first);
      }
      const second = await startApp(home, { answers: [target] });
      try {
        await withScreenshot(second, `${t.name}-second`, async () => {
          await startProject(second, "Writer Mode");
          await clickButton(second, "Menu");
          await clickButton(second, "Open", { scope: '[data-testid="file-menu"]' });
          await waitForHtml(second, /Bold <strong>move<\/strong>/, "the reopened text");
        });
      } finally {
        await second.stop();
      }
    } finally {
      await removeHome(home);
    }
  });
});

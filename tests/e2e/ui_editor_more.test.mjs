// More of the text editor in the real window: the link bar's address handling, the lock, the
// two-column view, pictures from disk (and the size cap), plain-text pastes and the undo of
// Replace All.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, editorHtml, editorText, findButton, inApp, pressChord, readLog, startProject, textOf,
  typeInEditor, waitForNoTestId, waitForSaveState, waitForTestId,
} from "./ui_helpers.mjs";
import { caretToEnd, selectFirstParagraph, waitForHtml, waitForMessages, waitForText } from "./ui_helpers_more.mjs";

// A 4 x 4 red PNG, written by the test itself so it needs no image tool.
const RED_4X4_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==",
  "base64",
);

const TOOLBAR = '[data-testid="formatting-toolbar"]';

/// The toolbar's buttons as [name, enabled].
const toolbarButtons = (app) =>
  app.execute(
    `return [...document.querySelectorAll('[data-testid="formatting-toolbar"] button')].map((b) => [b.getAttribute("aria-label") ?? b.title, !b.disabled]);`,
  );

/// Opens the context menu on the first paragraph through the page's own event (a pointer
/// right-click would move the caret first).
async function openContextMenu(app) {
  await app.execute(
    `const p = document.querySelector(".ProseMirror p"); const b = p.getBoundingClientRect();
     p.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: b.left + 5, clientY: b.top + 5, button: 2 }));`,
  );
  return waitForTestId(app, "editor-context-menu");
}

describe("editor, more", () => {
  describe("the link bar", () => {
    for (const [typed, check] of [
      [
        "example.com:8080",
        async (app) => {
          await waitForHtml(app, /<a [^>]*href="https:\/\/example\.com:8080"[^>]*>visit<\/a>/);
          await waitForNoTestId(app, "link-bar");
        },
      ],
      [
        "javascript:alert(1)",
        async (app) => {
          const alert = await waitFor(
            () => app.execute(`const a = document.querySelector('[data-testid="link-bar"] [role="alert"]'); return a && a.offsetParent !== null ? a.innerText : null;`),
            5000,
            "the refusal message",
          );
          assert.equal(alert, "This address cannot be used as a link: javascript:alert(1)");
          await sleep(300);
          const html = await editorHtml(app);
          assert.doesNotMatch(html, /<a\b|href=/);
          assert.equal(((await editorText(app)) ?? "").trim(), "visit");
        },
      ],
    ]) {
      it(`"${typed}" in the link bar`, (t) =>
        inApp(t, {}, async (app) => {
          await startProject(app, "Document Mode");
          await typeInEditor(app, "visit");
          await selectFirstParagraph(app);
          await sleep(200);
          await clickButton(app, "Link", { scope: TOOLBAR });
          await waitForTestId(app, "link-bar");
          const field = await app.driver.findElement({ css: 'input[aria-label="Link URL"]' });
          await field.sendKeys(typed, Key.ENTER);
          await check(app);
        }, makeHome));
    }
  });

  it("the lock makes the text read-only and the whole toolbar disabled; unlocking lets typing in again", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Lockable.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "steady");
      await pressChord(app, Key.CONTROL, "s");
      await waitForSaveState(app, "Saved");
      const setLock = async (from, to) => {
        await clickButton(app, "Backups & history");
        await waitForTestId(app, "backups-dialog");
        await clickButton(app, from, { scope: '[data-testid="backups-dialog"]' });
        await findButton(app, to, { scope: '[data-testid="backups-dialog"]' });
        await clickButton(app, "Close", { scope: '[data-testid="backups-dialog"]' });
        await waitForNoTestId(app, "backups-dialog");
      };
      await setLock("Lock document", "Locked");

      const buttons = await toolbarButtons(app);
      assert.ok(buttons.length >= 10, JSON.stringify(buttons));
      assert.deepEqual(buttons.filter(([, enabled]) => enabled), [], "no toolbar button is enabled");
      const editor = await app.driver.findElement({ css: ".ProseMirror" });
      await editor.click().catch(() => {});
      await caretToEnd(app);
      await editor.sendKeys(" more", Key.BACK_SPACE, Key.ENTER, "x").catch(() => {});
      await pressChord(app, Key.CONTROL, "b").catch(() => {});
      await sleep(300);
      assert.equal(((await editorText(app)) ?? "").trim(), "steady");
      assert.equal(await textOf(app, "save-state"), "Saved");

      await setLock("Locked", "Lock document");
      assert.ok((await toolbarButtons(app)).some(([name, enabled]) => name === "Bold" && enabled), "Bold is enabled again");
      await typeInEditor(app, " again");
      await waitForText(app, "steady again");
      await waitForSaveState(app, "Unsaved");
    }, () => home);
  });

  it("the status bar's two-column toggle sets the text in two columns and back", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "columns of words");
      const state = () =>
        app.execute(
          `const b = [...document.querySelectorAll('[data-testid="editor-status-bar"] button')].find((x) => x.getAttribute("aria-label") === "Two-column view");
           return { pressed: b.getAttribute("aria-pressed"), wrapped: !!document.querySelector('[data-testid="text-editor"].editor-columns'),
                    columns: getComputedStyle(document.querySelector(".ProseMirror")).columnCount };`,
        );
      assert.deepEqual(await state(), { pressed: "false", wrapped: false, columns: "auto" });
      await clickButton(app, "Two-column view", { scope: '[data-testid="editor-status-bar"]' });
      await waitFor(async () => (await state()).pressed === "true", 5000, "the toggle to be pressed");
      assert.deepEqual(await state(), { pressed: "true", wrapped: true, columns: "2" });
      await clickButton(app, "Two-column view", { scope: '[data-testid="editor-status-bar"]' });
      await waitFor(async () => (await state()).pressed === "false", 5000, "the toggle to be released");
      assert.deepEqual(await state(), { pressed: "false", wrapped: false, columns: "auto" });
      assert.equal(((await editorText(app)) ?? "").trim(), "columns of words");
    }, makeHome));

  describe("pictures from disk", () => {
    it("Insert image embeds the chosen picture as a data: URL holding its bytes", (t) => {
      const home = makeHome();
      const picture = join(home.HOME, "red dot.png");
      writeFileSync(picture, RED_4X4_PNG);
      const bytes = readFileSync(picture);
      return inApp(t, { answers: [picture] }, async (app) => {
        await startProject(app, "Document Mode");
        await typeInEditor(app, "before ");
        await clickButton(app, "Insert image", { scope: TOOLBAR });
        const src = await waitFor(() => app.execute(`const i = document.querySelector(".ProseMirror img"); return i ? i.getAttribute("src") : null;`), 10_000, "the picture");
        const m = /^data:image\/png;base64,([A-Za-z0-9+/=]+)$/.exec(src);
        assert.ok(m, src.slice(0, 80));
        assert.deepEqual(Buffer.from(m[1], "base64"), bytes);
        // The picture has really been decoded: its natural size is the file's.
        await waitFor(() => app.execute(`const i = document.querySelector(".ProseMirror img"); return i.complete && i.naturalWidth === 4 && i.naturalHeight === 4;`), 5000, "the decoded 4x4 picture");
        await waitForSaveState(app, "Unsaved");
        assert.deepEqual(readLog(app.messageLog), []);
      }, () => home);
    });

    it("a picture over the size cap is refused with a message box and inserts nothing", (t) => {
      const home = makeHome();
      const picture = join(home.HOME, "huge.png");
      writeFileSync(picture, Buffer.alloc(11 * 1024 * 1024, 1));
      return inApp(t, { answers: [picture] }, async (app) => {
        await startProject(app, "Document Mode");
        await typeInEditor(app, "text only");
        await clickButton(app, "Insert image", { scope: TOOLBAR });
        const [box] = await waitForMessages(app, 1, 20_000);
        assert.deepEqual(box, {
          title: "Quillary",
          kind: "error",
          message: "This picture is too large to insert (11 MB). Pictures up to 10 MB can be inserted.",
        });
        assert.equal(await app.execute(`return document.querySelectorAll(".ProseMirror img").length;`), 0);
        assert.equal(((await editorText(app)) ?? "").trim(), "text only");
      }, () => home);
    });
  });

  describe("a plain-text paste of markup inserts the literal text", () => {
    for (const [route, paste] of [
      [
        "the context menu's Paste",
        async (app) => {
          const written = await app.executeAsync(
            `const done = arguments[0];
             navigator.clipboard.writeText("<b>x</b>").then(() => done(true), (e) => done(String(e)));`,
          );
          assert.equal(written, true, "the page could write the clipboard");
          await caretToEnd(app);
          await openContextMenu(app);
          await clickButton(app, "Paste", { scope: '[data-testid="editor-context-menu"]' });
        },
      ],
      [
        "a paste event with text/plain data",
        async (app) => {
          await caretToEnd(app);
          await app.execute(
            `const data = new DataTransfer(); data.setData("text/plain", "<b>x</b>");
             document.querySelector(".ProseMirror").dispatchEvent(new ClipboardEvent("paste", { bubbles: true, cancelable: true, clipboardData: data }));`,
          );
        },
      ],
    ]) {
      it(route, (t) =>
        inApp(t, {}, async (app) => {
          await startProject(app, "Document Mode");
          await typeInEditor(app, "see ");
          await paste(app);
          await waitForText(app, "see <b>x</b>");
          const html = await editorHtml(app);
          assert.doesNotMatch(html, /<(b|strong)>/);
          assert.match(html, /&lt;b&gt;x&lt;\/b&gt;/);
        }, makeHome));
    }
  });

  it("one Ctrl+Z after Replace All brings back every match", (t) =>
    inApp(t, {}, async (app) => {
      await startProject(app, "Document Mode");
      const original = "a cat, a Cat and a cat";
      await typeInEditor(app, original);
      await sleep(600); // a pause closes the typing's undo step
      await pressChord(app, Key.CONTROL, "f");
      await waitForTestId(app, "find-replace-bar");
      await app.driver.findElement({ css: 'input[aria-label="Find"]' }).sendKeys("cat");
      await waitFor(async () => /of 3$/.test(await textOf(app, "find-counter")), 5000, "three matches");
      await app.driver.findElement({ css: 'input[aria-label="Replace"]' }).sendKeys("owl");
      await clickButton(app, "Replace All", { scope: '[data-testid="find-replace-bar"]' });
      await waitForText(app, "a owl, a owl and a owl");
      await app.execute(`document.querySelector(".ProseMirror").focus();`);
      await pressChord(app, Key.CONTROL, "z");
      await waitForText(app, original);
      // And one redo does them all again.
      await pressChord(app, Key.CONTROL, Key.SHIFT, "z");
      await waitForText(app, "a owl, a owl and a owl");
    }, makeHome));
});

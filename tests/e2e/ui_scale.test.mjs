// At scale in the real window: a 1,000-page project opens, its binder (a virtual list) scrolls to the
// last page, which opens on a click; a drag between two far-apart rows moves the page; and the start
// screen, whose code now loads apart from the project views, still shows all it showed.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { writeBigProject } from "../../bench/makeBigProject.mjs";
import { makeHome, waitFor } from "./harness.mjs";
import {
  By, Key, editorText, inApp, pressChord, treeNodes, waitForFile, waitForSaveState, waitForTestId,
} from "./ui_helpers.mjs";
import { dropAndOpen } from "./ui_helpers_more.mjs";

const PAGES = 1000;

/// The ids of the binder rows in the page, in screen order.
const rowIds = (app) =>
  app.execute(
    `return [...document.querySelectorAll('[data-testid="project-tree"] [role="treeitem"]')]
       .map((r) => r.dataset.testid.replace(/^tree-node-/, ""));`,
  );

/// Scrolls the binder's scrolling area to its end and waits for the row of `id`.
async function scrollBinderTo(app, id) {
  await waitFor(
    () =>
      app.execute(
        `const tree = document.querySelector('[data-testid="project-tree"]');
         const scroller = tree.parentElement;
         scroller.scrollTop = scroller.scrollHeight;
         return !!document.querySelector('[data-testid="tree-node-' + arguments[0] + '"]');`,
        id,
      ),
    10_000,
    `the binder row ${id}`,
  );
}

async function openBigProject(app, home) {
  const file = join(home.root, "Big Book.qlp");
  writeBigProject(file, { pages: PAGES, words: PAGES * 20 });
  await waitForTestId(app, "welcome-view");
  await dropAndOpen(app, file, /^Scene 1 /);
  return file;
}

describe("scale", () => {
  it("a 1,000-page project opens with its folders open; the binder scrolls to the last page, which opens on a click", (t) =>
    inApp(t, {}, async (app, home) => {
      await openBigProject(app, home);
      const shown = await rowIds(app);
      assert.equal(shown[0], "ideas");
      assert.ok(shown.includes("chapter-1") && shown.includes("page-1"), "the first chapter is open");
      assert.ok(shown.length < 200, `only the rows near the view are in the page (${shown.length})`);

      await scrollBinderTo(app, `page-${PAGES}`);
      await app.driver.findElement(By.css(`[data-testid="tree-node-page-${PAGES}"]`)).click();
      await waitFor(async () => /^Scene 1000 /.test((await editorText(app)) ?? ""), 10_000, "the last page in the editor");
      const selected = await app.execute(
        `return document.querySelector('[data-testid="tree-node-page-${PAGES}"]').getAttribute("aria-selected");`,
      );
      assert.equal(selected, "true");
    }, makeHome));

  it("a drag from the first page to the last row, scrolled into view meanwhile, moves the page", (t) =>
    inApp(t, {}, async (app, home) => {
      const file = await openBigProject(app, home);
      // The drag starts on the first page; the binder scrolls while it is held; the drop lands on the
      // bottom part of the last page, so the first page goes after it.
      await app.execute(
        `window.__drag = new DataTransfer();
         document.querySelector('[data-testid="tree-node-page-1"]')
           .dispatchEvent(new DragEvent("dragstart", { bubbles: true, cancelable: true, dataTransfer: window.__drag }));`,
      );
      await scrollBinderTo(app, `page-${PAGES}`);
      await app.execute(
        `const source = document.querySelector('[data-testid="tree-node-page-1"]');
         const target = document.querySelector('[data-testid="tree-node-page-${PAGES}"]');
         const rect = target.getBoundingClientRect();
         const at = { clientX: rect.left + 10, clientY: rect.top + rect.height * 0.9 };
         const fire = (el, type, extra = {}) =>
           el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: window.__drag, ...extra }));
         if (!source) throw new Error("the dragged row left the page while scrolled away");
         fire(target, "dragenter", at);
         fire(target, "dragover", at);
         fire(target, "drop", at);
         fire(source, "dragend");`,
      );
      await waitFor(async () => (await rowIds(app)).slice(-2).join() === `page-${PAGES},page-1`, 5000, "the moved page after the last one");

      await app.execute(`document.querySelector(".ProseMirror").focus();`);
      await pressChord(app, Key.CONTROL, "s");
      await waitForSaveState(app, "Saved");
      const stored = await waitForFile(file, (p) => treeNodes(p.manifest.tree).at(-1)?.id === "page-1");
      const chapters = stored.manifest.tree.find((n) => n.id === "scenes").children;
      assert.equal(chapters[0].children[0].id, "page-2");
      assert.deepEqual(chapters.at(-1).children.slice(-2).map((n) => n.id), [`page-${PAGES}`, "page-1"]);
    }, makeHome));

  it("the start screen shows its logo, texts, buttons, mode cards, examples and footer", (t) =>
    inApp(t, {}, async (app) => {
      await waitForTestId(app, "welcome-view");
      const seen = await app.execute(
        `const view = document.querySelector('[data-testid="welcome-view"]');
         const visible = (el) => { const r = el.getBoundingClientRect(); return r.width > 0 && r.height > 0; };
         const logo = view.querySelector('img[alt="Quillary"]');
         return {
           text: view.innerText,
           logo: !!logo && logo.complete && logo.naturalWidth > 0 && visible(logo),
           modeCards: [...view.querySelectorAll('button[aria-pressed]')].filter(visible).length,
           selectedCards: view.querySelectorAll('button[aria-pressed="true"]').length,
           settings: !!view.querySelector('button[aria-label="Settings"]'),
           footerLink: view.querySelector('footer a')?.getAttribute('href') ?? null,
           account: !!view.querySelector('[data-testid="account-status-line"]'),
           fonts: getComputedStyle(view.querySelector('h1')).fontFamily,
         };`,
      );
      for (const text of [
        "Quillary", "Write Without Friction.", "AI that understands story, structure, and momentum.", "Start Writing",
        "Open File or Project >", "Book Mode", "Writer Mode", "Essay Mode", "Journal Mode", "Document Mode",
        "Examples & Templates", "Powered By",
      ]) {
        assert.ok(seen.text.includes(text), `the start screen shows "${text}"`);
      }
      assert.equal(seen.logo, true);
      assert.equal(seen.modeCards, 5);
      assert.equal(seen.selectedCards, 1);
      assert.equal(seen.settings, true);
      assert.equal(seen.account, true);
      assert.match(seen.footerLink ?? "", /^https:\/\//);
      assert.match(seen.fonts, /Lora/);
    }, makeHome));
});

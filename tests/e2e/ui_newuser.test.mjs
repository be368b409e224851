// What a new user meets first, in the real window: examples opening at the top of their first
// page, find while the project is locked, and a top bar, File menu and start screen that hold still.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, inApp, pressChord, startProject, textOf, typeInEditor, waitForSaveState, waitForTestId,
  waitForNoTestId, findButton,
} from "./ui_helpers.mjs";

const EXAMPLES = [
  "Example Book", "Example Writer", "Example Essay", "Example Journal", "Example Document",
  "Example Spreadsheet", "Worldbuilding Bible",
];

/// The start screen's example card whose bold label (its first line) is `label`.
const exampleCard = (app, label) =>
  app.execute(
    `for (const b of document.querySelectorAll('[data-testid="welcome-view"] button'))
       if (b.innerText.split("\\n")[0].trim() === arguments[0]) return b;
     return null;`,
    label,
  );

/// Every element scrolled away from its top, as "test id or class: offset".
const scrolledElements = (app) =>
  app.execute(
    `return [...document.querySelectorAll("*")].filter((e) => e.scrollTop > 0)
       .map((e) => (e.dataset.testid ?? e.className.toString().slice(0, 40)) + ": " + e.scrollTop);`,
  );

/// Saves the new project to `target` through the save dialog's answer and waits for "Saved".
async function saveAs(app) {
  await pressChord(app, Key.CONTROL, "s");
  await waitForSaveState(app, "Saved");
}

async function setLocked(app, from, to) {
  const dialog = '[data-testid="backups-dialog"]';
  await clickButton(app, "Backups & history");
  await waitForTestId(app, "backups-dialog");
  await clickButton(app, from, { scope: dialog });
  await findButton(app, to, { scope: dialog });
  await clickButton(app, "Close", { scope: dialog });
  await waitForNoTestId(app, "backups-dialog");
}

describe("a new user's first steps", () => {
  it("every example opens at the top of its first page", (t) =>
    inApp(t, {}, async (app) => {
      for (const label of EXAMPLES) {
        await waitForTestId(app, "welcome-view");
        const card = await exampleCard(app, label);
        assert.ok(card, `the card ${label}`);
        await card.click();
        await waitForTestId(app, "workspace-layout");
        await waitFor(() => app.execute(`return !!document.querySelector('[data-testid="centre-pane"], main')`), 5000, "the centre pane");
        await sleep(600);
        assert.deepEqual(await scrolledElements(app), [], `${label} opened scrolled`);
        await clickButton(app, "Back to dashboard");
      }
    }, makeHome));

  it("Next match while locked selects the match in the editor and moves the focus there", (t) => {
    const home = makeHome();
    return inApp(t, { answers: [join(home.HOME, "Findable.qlp")] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "one two one three one");
      await saveAs(app);
      await setLocked(app, "Lock document", "Locked");
      await pressChord(app, Key.CONTROL, "f");
      await waitForTestId(app, "find-replace-bar");
      await app.driver.findElement({ css: 'input[aria-label="Find"]' }).sendKeys("one");
      await waitFor(async () => (await textOf(app, "find-counter")) === "1 of 3", 5000, "three matches");
      const selection = () =>
        app.execute(
          `const s = window.getSelection(); const r = s.rangeCount ? s.getRangeAt(0) : null;
           const editor = document.querySelector(".ProseMirror");
           return { text: s.toString(), offset: r ? r.startOffset : -1, inEditor: !!r && editor.contains(r.startContainer),
                    focus: document.activeElement === editor };`,
        );
      await clickButton(app, "Next match", { scope: '[data-testid="find-replace-bar"]' });
      await waitFor(async () => (await textOf(app, "find-counter")) === "2 of 3", 5000, "the second match");
      await waitFor(async () => (await selection()).text === "one", 5000, "the match to be selected");
      assert.deepEqual(await selection(), { text: "one", offset: 8, inEditor: true, focus: true });
      await clickButton(app, "Next match", { scope: '[data-testid="find-replace-bar"]' });
      await waitFor(async () => (await selection()).offset === 18, 5000, "the third match selected");
      // Still read-only: the focused editor takes no typing.
      await app.driver.actions().sendKeys("x").perform();
      await sleep(300);
      assert.equal(await app.execute(`return document.querySelector(".ProseMirror").innerText.trim();`), "one two one three one");
      assert.equal(await textOf(app, "save-state"), "Saved");
    }, () => home);
  });

  it("the top bar's centre holds still when Saved turns to Unsaved", (t) => {
    const home = makeHome();
    return inApp(t, { answers: [join(home.HOME, "Steady.qlp")] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "first");
      await saveAs(app);
      const centre = () =>
        app.execute(
          `const r = document.querySelector('[data-testid="save-state"]').closest('[data-testid="top-bar"] > div').getBoundingClientRect();
           return [Math.round(r.left), Math.round(r.width)];`,
        );
      // The word total is recounted a moment after typing; it changes the centre's width itself.
      await waitFor(async () => (await textOf(app, "word-total")) === "1 Words", 5000, "the word total");
      const saved = await centre();
      await typeInEditor(app, "s"); // one word still: only the save state changes
      await waitForSaveState(app, "Unsaved");
      assert.deepEqual(await centre(), saved);
    }, () => home);
  });

  it("File menu entries stay on one line; example titles in one row sit at one height", (t) =>
    inApp(t, {}, async (app) => {
      await waitForTestId(app, "welcome-view");
      const titleTops = await app.execute(
        `return [...document.querySelectorAll('[data-testid="welcome-view"] button')]
           .filter((b) => b.querySelector("span.font-semibold"))
           .map((b) => [Math.round(b.getBoundingClientRect().top), Math.round(b.querySelector("span").getBoundingClientRect().top - b.getBoundingClientRect().top)]);`,
      );
      assert.ok(titleTops.length >= 7, JSON.stringify(titleTops));
      const offsets = new Set(titleTops.map(([, offset]) => offset));
      assert.equal(offsets.size, 1, `title offsets within their cards: ${JSON.stringify(titleTops)}`);

      await startProject(app, "Book Mode");
      await clickButton(app, "Menu");
      await waitForTestId(app, "file-menu");
      await clickButton(app, "Compile Manuscript", { scope: '[data-testid="file-menu"]' });
      const heights = await app.execute(
        `const out = {}; for (const b of document.querySelectorAll('[data-testid="file-menu"] [role="menuitem"]')) out[b.innerText.trim()] = Math.round(b.getBoundingClientRect().height); return out;`,
      );
      const one = heights["New"];
      for (const entry of ["Compile Manuscript", "Restore from Backup", "Settings", "Exit"]) {
        assert.equal(heights[entry], one, `${entry}: ${JSON.stringify(heights)}`);
      }
    }, makeHome));
});

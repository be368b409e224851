// The sheet grid in the real window: formulas typed cell by cell show their values, a block pasted
// from the clipboard grows the grid, a dragged column border reaches the saved file, and the lock
// makes the grid read-only.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, findButton, inApp, pressChord, readProjectFile, waitForFile, waitForNoTestId, waitForSaveState,
  waitForTestId, writeProjectFile,
} from "./ui_helpers.mjs";
import { dispatchDrop } from "./ui_helpers_more.mjs";

const sheetJson = (rows, colWidths) => JSON.stringify({ type: "sheet", rows, ...(colWidths ? { colWidths } : {}) });

/** Writes a project whose open page is a sheet, drops it on the window and waits for the grid. */
async function openSheetProject(app, home, rows) {
  const file = join(home.HOME, "Sheets.qlp");
  writeProjectFile(file, {
    name: "Sheets",
    pages: [
      { id: "budget", title: "Budget", content: sheetJson(rows) },
      { id: "notes", title: "Notes", content: "<p>Plain words</p>" },
    ],
  });
  await waitForTestId(app, "welcome-view");
  await dispatchDrop(app, "drop", [file]);
  await waitForTestId(app, "sheet-editor");
  return file;
}

const cellSelector = (name) => `input[aria-label="Cell ${name}"]`;
const cellValue = (app, name) => app.execute(`return document.querySelector(arguments[0])?.value ?? null;`, cellSelector(name));
const waitForCell = (app, name, wanted) =>
  waitFor(async () => (await cellValue(app, name)) === wanted, 10_000, `cell ${name} to show ${JSON.stringify(wanted)}`);
const cell = (app, name) => app.driver.findElement({ css: cellSelector(name) });

/** The stored rows and widths of the sheet page in the saved file. */
function storedSheet(file) {
  const scene = readProjectFile(file).scenes.find((s) => s.id === "budget");
  return JSON.parse(scene.content);
}

async function saveAndRead(app, file, test) {
  await pressChord(app, Key.CONTROL, "s");
  await waitForSaveState(app, "Saved");
  return waitFor(() => {
    const sheet = storedSheet(file);
    return test(sheet) ? sheet : null;
  }, 10_000, "the saved sheet");
}

describe("sheet grid", () => {
  it("typed formulas show their values, the edit marks the project unsaved and reaches the saved file", (t) =>
    inApp(t, {}, async (app, home) => {
      const file = await openSheetProject(app, home, [["Item", "Cost"], ["Ink", "4"], ["Paper", "6"], ["", ""]]);
      await cell(app, "B4").click();
      await cell(app, "B4").sendKeys("=SUM(B2:B3)*2");
      assert.equal(await cellValue(app, "B4"), "=SUM(B2:B3)*2", "the focused cell shows its formula");
      await waitForSaveState(app, "Unsaved");
      await cell(app, "A4").click();
      await cell(app, "A4").sendKeys("=UPPER(A2)&\" \"&B4/0");
      await cell(app, "B2").click();
      await waitForCell(app, "B4", "20");
      await waitForCell(app, "A4", "#DIV/0!");
      assert.equal(await app.execute(`return document.querySelector(arguments[0]).title;`, cellSelector("B4")), "=SUM(B2:B3)*2");
      // Changing a cell the formula reads recomputes it at once.
      await cell(app, "B2").sendKeys(Key.BACK_SPACE, "14");
      await waitForCell(app, "B4", "40");
      // Item Cost Ink 14 Paper 6 #DIV/0! 40
      assert.equal(await app.execute(`return document.querySelector('[data-testid="word-count"]')?.innerText ?? "";`).then((s) => s.match(/\d+/)?.[0]), "8");

      const saved = await saveAndRead(app, file, (s) => s.rows[3][1] === "=SUM(B2:B3)*2");
      assert.deepEqual(saved, { type: "sheet", rows: [["Item", "Cost"], ["Ink", "14"], ["Paper", "6"], ['=UPPER(A2)&" "&B4/0', "=SUM(B2:B3)*2"]] });
    }, makeHome));

  it("a tab-separated block pasted from the clipboard grows the grid from the pasted-into cell", (t) =>
    inApp(t, {}, async (app, home) => {
      const file = await openSheetProject(app, home, [["a", "b"], ["c", "d"]]);
      const written = await app.executeAsync(
        `const done = arguments[0];
         navigator.clipboard.writeText("1\\t2\\t3\\n=B2+C2\\t\\t5\\n").then(() => done(true), (e) => done(String(e)));`,
      );
      assert.equal(written, true, "the page could write the clipboard");
      await cell(app, "B2").click();
      await pressChord(app, Key.CONTROL, "v");
      await waitForCell(app, "D3", "5");
      assert.equal(await app.execute(`return document.querySelector('[data-testid="sheet-size"]').innerText;`), "3 × 4");
      assert.equal(await cellValue(app, "B2"), "1", "the pasted-into cell keeps the focus");
      assert.equal(await app.execute(`return document.activeElement?.getAttribute("aria-label");`), "Cell B2");
      await waitForCell(app, "B3", "3");
      const saved = await saveAndRead(app, file, (s) => s.rows.length === 3);
      assert.deepEqual(saved.rows, [["a", "b", "", ""], ["c", "1", "2", "3"], ["", "=B2+C2", "", "5"]]);
    }, makeHome));

  it("dragging a column border writes every column's width to the file once, on release", (t) =>
    inApp(t, {}, async (app, home) => {
      const file = await openSheetProject(app, home, [["a", "b", "c"]]);
      const handle = await app.driver.findElement({ css: '[role="separator"][aria-label="Resize column B"]' });
      const width = () => app.execute(`return document.querySelector(arguments[0]).getBoundingClientRect().width;`, cellSelector("B1"));
      assert.equal(await width(), 96);
      const actions = app.driver.actions({ async: true });
      await actions.move({ origin: handle }).press().move({ origin: "pointer", x: 40, y: 0 }).move({ origin: "pointer", x: 40, y: 0 }).perform();
      await waitFor(async () => (await width()) > 150, 5_000, "the column to widen while dragging");
      assert.equal(await app.execute(`return document.body.style.cursor;`), "col-resize");
      // Nothing is written while the drag lasts.
      assert.equal(await app.execute(`return document.querySelector('[data-testid="save-state"]').innerText;`), "Saved");
      await app.driver.actions({ async: true }).release().perform();
      await waitForSaveState(app, "Unsaved");
      const saved = await saveAndRead(app, file, (s) => Array.isArray(s.colWidths));
      assert.equal(saved.colWidths.length, 3);
      assert.equal(saved.colWidths[0], 96);
      assert.ok(saved.colWidths[1] >= 166 && saved.colWidths[1] <= 186, JSON.stringify(saved.colWidths));
      assert.equal(saved.colWidths[2], 96);
    }, makeHome));

  it("Tab runs through the fields row by row, also on a sheet too wide to draw whole", (t) =>
    inApp(t, {}, async (app, home) => {
      const rows = Array.from({ length: 3 }, (_, r) => Array.from({ length: 30 }, (_, c) => `r${r}c${c}`));
      await openSheetProject(app, home, rows);
      const active = () => app.execute(`return document.activeElement?.getAttribute("aria-label") ?? null;`);
      // The far columns are drawn once the grid is scrolled to them.
      assert.equal(await cellValue(app, "AD1"), null);
      await app.execute(`const area = document.querySelector('[data-testid="sheet-scroll"]'); area.scrollLeft = area.scrollWidth;`);
      await waitForCell(app, "AD1", "r0c29");
      await cell(app, "AD1").click();
      await waitFor(async () => (await active()) === "Cell AD1", 5_000, "AD1 focused");
      await app.driver.actions({ async: true }).sendKeys(Key.TAB).perform();
      await waitFor(async () => (await active()) === "Cell A2", 5_000, "Tab from the row's last field to the next row's first");
      await app.driver.actions({ async: true }).sendKeys(Key.TAB).perform();
      await waitFor(async () => (await active()) === "Cell B2", 5_000, "Tab to B2");
      await pressChord(app, Key.SHIFT, Key.TAB);
      await pressChord(app, Key.SHIFT, Key.TAB);
      await waitFor(async () => (await active()) === "Cell AD1", 5_000, "Shift+Tab back to the row above's last field");
    }, makeHome));

  it("the lock makes the grid read-only: no typing, paste, buttons or resizing", (t) => {
    const home = makeHome();
    return inApp(t, {}, async (app) => {
      const file = await openSheetProject(app, home, [["1", "=A1+1"]]);
      await clickButton(app, "Backups & history");
      await waitForTestId(app, "backups-dialog");
      await clickButton(app, "Lock document", { scope: '[data-testid="backups-dialog"]' });
      await findButton(app, "Locked", { scope: '[data-testid="backups-dialog"]' });
      await clickButton(app, "Close", { scope: '[data-testid="backups-dialog"]' });
      await waitForNoTestId(app, "backups-dialog");

      const disabled = await app.execute(
        `return ["Add row", "Remove row", "Add column", "Remove column"].map((l) => document.querySelector('button[aria-label="' + l + '"]').disabled);`,
      );
      assert.deepEqual(disabled, [true, true, true, true]);
      await cell(app, "B1").click();
      assert.equal(await cellValue(app, "B1"), "=A1+1", "a locked cell still shows its formula when focused");
      await cell(app, "B1").sendKeys("9").catch(() => {});
      await app.executeAsync(`const done = arguments[0]; navigator.clipboard.writeText("x\\ty\\n").then(() => done(), () => done());`);
      await pressChord(app, Key.CONTROL, "v").catch(() => {});
      const handle = await app.driver.findElement({ css: '[role="separator"][aria-label="Resize column A"]' });
      await app.driver.actions({ async: true }).move({ origin: handle }).press().move({ origin: handle, x: 100, y: 0 }).release().perform();
      await sleep(300);
      // The press on the handle took the focus away: B1 shows its unchanged result again.
      assert.equal(await cellValue(app, "B1"), "2");
      assert.equal(await app.execute(`return document.querySelector('[data-testid="sheet-size"]').innerText;`), "1 × 2");
      assert.equal(await app.execute(`return document.querySelector(arguments[0]).getBoundingClientRect().width;`, cellSelector("A1")), 96);
      assert.equal(await app.execute(`return document.querySelector('[data-testid="save-state"]').innerText;`), "Saved");
      assert.deepEqual(storedSheet(file), { type: "sheet", rows: [["1", "=A1+1"]] });
    }, () => home);
  });
});

// The story views in the real window: the character builder and the sources manager card by card
// (with the lock and an APA reference on the clipboard), the goals page after two saves on one day,
// the journal calendar's entries, the metadata chips and the scene notes, all as saved in the file.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  By, Key, clickButton, findButton, inApp, pressChord, readProjectFile, startProject, textOf, treeNodes, typeInEditor,
  waitForFile, waitForNoTestId, waitForSaveState, waitForTestId,
} from "./ui_helpers.mjs";

const field = (app, label) => app.driver.findElement(By.css(`[aria-label="${label}"]`));
const valueOf = (app, label) => app.execute(`return document.querySelector(arguments[0]).value;`, `[aria-label="${label}"]`);

async function selectPage(app, id) {
  const row = await app.driver.findElement(By.css(`[data-testid="tree-node-${id}"]`));
  await row.click();
}

/// Ctrl+S from the page body (a page without a text editor has no editor to hold the focus).
async function save(app) {
  await app.execute(`document.activeElement?.blur(); document.body.focus();`);
  await pressChord(app, Key.CONTROL, "s");
  await waitForSaveState(app, "Saved");
}

async function setLock(app, on) {
  await clickButton(app, "Backups & history");
  await waitForTestId(app, "backups-dialog");
  await clickButton(app, on ? "Lock document" : "Locked", { scope: '[data-testid="backups-dialog"]' });
  await findButton(app, on ? "Locked" : "Lock document", { scope: '[data-testid="backups-dialog"]' });
  await clickButton(app, "Close", { scope: '[data-testid="backups-dialog"]' });
  await waitForNoTestId(app, "backups-dialog");
}

/// The stored content of a page of a saved project, parsed.
const storedContent = (file, id) => JSON.parse(file.scenes.find((s) => s.id === id).content);

describe("story views", () => {
  it("character builder: add and edit cards, read-only under the lock, saved in the file", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Cast.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Book Mode");
      await selectPage(app, "characters");
      await waitForTestId(app, "character-builder");
      assert.match(await textOf(app, "character-builder"), /No characters yet — add your first one\./);
      await clickButton(app, "Add character");
      await (await field(app, "Character name")).sendKeys("Ann <b>Lee</b>");
      await (await field(app, "Role for Ann <b>Lee</b>")).sendKeys("harbour pilot");
      await waitForSaveState(app, "Unsaved");
      assert.equal(await app.execute(`return document.querySelector('[data-testid="character-builder"] b');`), null);
      assert.equal(await textOf(app, "word-count"), "4 words");
      await save(app);
      let file = readProjectFile(target);
      assert.deepEqual(
        storedContent(file, "characters").characters.map((c) => [c.name, c.role]),
        [["Ann <b>Lee</b>", "harbour pilot"]],
      );

      await setLock(app, true);
      assert.equal(await (await findButton(app, "Add character")).isEnabled(), false);
      assert.equal(await (await findButton(app, "Delete Ann <b>Lee</b>")).isEnabled(), false);
      assert.equal(await app.execute(`return document.querySelector('[aria-label="Character name"]').readOnly;`), true);
      await (await field(app, "Character name")).sendKeys(" more").catch(() => {});
      assert.equal(await valueOf(app, "Character name"), "Ann <b>Lee</b>");
      assert.equal(await textOf(app, "save-state"), "Saved");
      await setLock(app, false);
      await clickButton(app, "Delete Ann <b>Lee</b>");
      await waitForSaveState(app, "Unsaved");
      await save(app);
      file = readProjectFile(target);
      assert.deepEqual(storedContent(file, "characters"), { type: "characters", characters: [] });
    }, () => home);
  });

  it("sources manager: add and edit a source, copy its APA reference, read-only under the lock", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Essay.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Essay Mode");
      await selectPage(app, "sources");
      await waitForTestId(app, "citation-manager");
      await clickButton(app, "Add source");
      await (await field(app, "Author")).sendKeys("Smith, J.");
      await (await field(app, "Year for Smith, J.")).sendKeys("2020");
      await (await field(app, "Title for Smith, J.")).sendKeys("Tides of <i>Home</i>");
      await (await field(app, "Publisher for Smith, J.")).sendKeys("Sea Press");
      await waitForSaveState(app, "Unsaved");
      await save(app);
      await setLock(app, true);
      assert.equal(await (await findButton(app, "Add source")).isEnabled(), false);
      await (await field(app, "Author")).sendKeys("x").catch(() => {});
      assert.equal(await valueOf(app, "Author"), "Smith, J.");
      await clickButton(app, "Copy APA for Smith, J.");
      const copied = await waitFor(
        () => app.driver.executeAsyncScript(`const done = arguments[0]; navigator.clipboard.readText().then(done, () => done(null));`),
        10_000,
        "the clipboard to hold the reference",
      ).catch(() => null);
      assert.equal(copied, "Smith, J. (2020). Tides of <i>Home</i>. Sea Press.");
      assert.equal(await textOf(app, "save-state"), "Saved");
      const file = readProjectFile(target);
      const [source] = storedContent(file, "sources").citations;
      assert.deepEqual([source.author, source.year, source.title, source.publisher], ["Smith, J.", "2020", "Tides of <i>Home</i>", "Sea Press"]);
    }, () => home);
  });

  it("goals page after two saves on one day: one bar, a 1-day streak, and the target stored", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Goals.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Book Mode");
      await typeInEditor(app, " alpha beta");
      await save(app);
      const first = readProjectFile(target);
      const firstHistory = JSON.parse(first.manifest.metadata.wordHistory);
      assert.equal(Object.keys(firstHistory).length, 1);
      const [today] = Object.keys(firstHistory);
      await typeInEditor(app, " gamma delta epsilon");
      await save(app);
      const second = await waitForFile(target, (f) => JSON.parse(f.manifest.metadata.wordHistory)[today] === firstHistory[today] + 3);
      const history = JSON.parse(second.manifest.metadata.wordHistory);
      assert.deepEqual(Object.keys(history), [today]);

      await selectPage(app, "goalsStats");
      await waitForTestId(app, "goals-page");
      const bars = await app.execute(
        `return [...document.querySelectorAll('[data-testid="goals-bar"]')].map((b) => [Number(b.dataset.words), b.style.height]);`,
      );
      assert.equal(bars.length, 14);
      assert.deepEqual(bars[13], [history[today], "64px"]);
      assert.ok(bars.slice(0, 13).every(([w, h]) => w === 0 && h === "2px"), JSON.stringify(bars));
      assert.equal(await textOf(app, "goals-streak"), "🔥 1-day streak");
      const grouped = (n) => app.execute(`return arguments[0].toLocaleString();`, n);
      assert.equal(await textOf(app, "goals-progress-words"), `${await grouped(history[today])} / ${await grouped(50000)} words`);
      // Words since opening: the five typed ones, not the opening scene's.
      assert.equal(await textOf(app, "goals-session"), "+5 words");

      const input = await app.driver.findElement(By.css("#goals-word-target"));
      await input.click();
      await pressChord(app, Key.CONTROL, "a");
      await input.sendKeys(String(history[today] * 2));
      await waitFor(async () => (await textOf(app, "goals-progress-percent")) === "50%", 5000, "50%");
      await waitForSaveState(app, "Unsaved");
      await save(app);
      assert.equal(readProjectFile(target).manifest.metadata.wordTarget, String(history[today] * 2));
    }, () => home);
  });

  it("journal calendar: a day clicked twice creates one entry inside Entries and opens it", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Diary.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Journal Mode");
      await waitForTestId(app, "journal-calendar");
      await save(app);
      const label = await app.execute(`return document.querySelector('[data-testid="journal-calendar"] [data-today]').getAttribute("aria-label");`);
      assert.equal(await app.execute(`return document.querySelector(arguments[0]).title;`, `[aria-label="${label}"]`), `New entry: ${label}`);
      // Two clicks in one go, before the view can redraw between them, then a third as a user's click.
      await app.execute(`const b = document.querySelector(arguments[0]); b.click(); b.click();`, `[aria-label="${label}"]`);
      await waitForSaveState(app, "Unsaved");
      await clickButton(app, label, { scope: '[data-testid="journal-calendar"]' });
      assert.equal(await app.execute(`return document.querySelector(arguments[0]).title;`, `[aria-label="${label}"]`), `Open entry: ${label}`);
      await save(app);
      const file = readProjectFile(target);
      const entries = file.manifest.tree.find((n) => n.id === "entries");
      assert.deepEqual(entries.children.map((n) => n.label), ["Today", "Yesterday", label]);
      assert.equal(treeNodes(file.manifest.tree).filter((n) => n.label === label).length, 1);
      const selected = await app.execute(`return document.querySelector('[role="treeitem"][aria-selected="true"]').innerText.trim();`);
      assert.equal(selected, label);
      // Opening the existing entry again leaves the project saved.
      await clickButton(app, label, { scope: '[data-testid="journal-calendar"]' });
      await sleep(300);
      assert.equal(await textOf(app, "save-state"), "Saved");
    }, () => home);
  });

  it("metadata chips and scene notes: Enter stores, Escape never does, notes are saved with the page", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Meta.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Book Mode");
      await save(app);
      await (await app.driver.findElement(By.css('[data-testid="metadata-chip-genre"]'))).click();
      await (await field(app, "Mystery")).sendKeys("Romance", Key.ESCAPE);
      await sleep(300);
      assert.equal(await textOf(app, "save-state"), "Saved");
      assert.match(await textOf(app, "metadata-chip-genre"), /—/);
      await (await app.driver.findElement(By.css('[data-testid="metadata-chip-genre"]'))).click();
      await (await field(app, "Mystery")).sendKeys("  Noir  ", Key.ENTER);
      await waitForSaveState(app, "Unsaved");
      assert.match(await textOf(app, "metadata-chip-genre"), /Noir/);
      await (await field(app, "Scene Notes")).sendKeys("the key is under the mat");
      await save(app);
      const file = readProjectFile(target);
      assert.equal(file.manifest.metadata.genre, "Noir");
      assert.equal(file.scenes.find((s) => s.id === "scene1-mysterious").notes, "the key is under the mat");
    }, () => home);
  });
});

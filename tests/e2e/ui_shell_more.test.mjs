// More of the workspace shell in the real window: a held Ctrl+S saves once, the unsaved-changes
// prompt of Close and New with each of its answers, and a project handed over by a second launch.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { makeHome, sleep, spawnProgram, waitFor, waitForExit } from "./harness.mjs";
import {
  Key, clickButton, editorText, hasTestId, inApp, pressChord, readLog, startProject, textOf, typeInEditor,
  waitForFile, waitForNoTestId, waitForSaveState, waitForTestId, writeProjectFile,
} from "./ui_helpers.mjs";
import { dispatchKeys, qlpBackups, spawnProgramIn } from "./ui_helpers_more.mjs";

const CLOSE_QUESTION = "Do you want to save your changes before closing this project?";
const NEW_QUESTION = "Do you want to save your changes before starting a new project?";
const PROMPT = '[data-testid="unsaved-changes-prompt"]';

describe("shell, more", () => {
  it("Ctrl+S held down saves once: one new backup, the repeats are swallowed", (t) => {
    const home = makeHome();
    const target = join(home.HOME, "Held.qlp");
    return inApp(t, { answers: [target] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "first state");
      await pressChord(app, Key.CONTROL, "s");
      await waitForFile(target, (f) => JSON.stringify(f.scenes).includes("first state"));
      await waitForSaveState(app, "Saved");
      assert.deepEqual(qlpBackups(target), []);

      await typeInEditor(app, " second");
      await waitForSaveState(app, "Unsaved");
      // A held key: one press, then its repeats about every 60 ms for about a second, which
      // outlasts the save the first press starts.
      const hold = [{ key: "s", ctrlKey: true, repeat: false }, ...Array(15).fill({ key: "s", ctrlKey: true, repeat: true })];
      const prevented = await dispatchKeys(app, hold, 60);
      assert.equal(prevented, hold.length, "every press of the hold is taken by the shortcut");
      await waitForFile(target, (f) => JSON.stringify(f.scenes).includes("first state second"));
      await waitForSaveState(app, "Saved");
      const written = statSync(target).mtimeMs;
      await sleep(1500);
      const backups = qlpBackups(target);
      assert.equal(backups.length, 1, JSON.stringify(backups));
      assert.match(readFileSync(join(`${target}.backups`, backups[0]), "utf8"), /first state<|first state"/);
      assert.doesNotMatch(readFileSync(join(`${target}.backups`, backups[0]), "utf8"), /second/);
      assert.equal(statSync(target).mtimeMs, written, "no later write");
      assert.deepEqual(readLog(app.messageLog), []);
    }, () => home);
  });

  describe("the unsaved-changes prompt", () => {
    const triggers = [
      ["Close", CLOSE_QUESTION],
      ["New", NEW_QUESTION],
    ];
    const answers = [
      [
        "Cancel",
        async (app, target) => {
          await waitForNoTestId(app, "unsaved-changes-prompt");
          assert.equal(await hasTestId(app, "workspace-layout"), true);
          assert.match((await editorText(app)) ?? "", /Unfinished thought/);
          await waitForSaveState(app, "Unsaved");
          assert.equal(existsSync(target), false);
        },
      ],
      [
        "Don't Save",
        async (app, target) => {
          await waitForTestId(app, "welcome-view");
          assert.equal(await hasTestId(app, "unsaved-changes-prompt"), false);
          assert.equal(await hasTestId(app, "workspace-layout"), false);
          await sleep(500);
          assert.equal(existsSync(target), false, "nothing is written");
        },
      ],
      [
        "Save",
        async (app, target) => {
          const file = await waitForFile(target);
          assert.match(JSON.stringify(file.scenes), /Unfinished thought/);
          await waitForTestId(app, "welcome-view");
          assert.equal(await hasTestId(app, "unsaved-changes-prompt"), false);
        },
      ],
    ];
    for (const [item, question] of triggers) {
      for (const [answer, check] of answers) {
        it(`File ▸ ${item} with unsaved work, then ${answer}`, (t) => {
          const home = makeHome();
          const target = join(home.HOME, "Prompted.qlp");
          return inApp(t, { answers: [target] }, async (app) => {
            await startProject(app, "Document Mode");
            await typeInEditor(app, "Unfinished thought");
            await waitForSaveState(app, "Unsaved");
            await clickButton(app, "Menu");
            await waitForTestId(app, "file-menu");
            await clickButton(app, item, { scope: '[data-testid="file-menu"]' });
            await waitForTestId(app, "unsaved-changes-prompt");
            const shown = await app.execute(
              `const p = document.querySelector(arguments[0]); const d = p.querySelector('[role="dialog"]');
               return { label: d && d.getAttribute("aria-label"), heading: p.querySelector("h2").innerText.trim(),
                        question: p.querySelector("p").innerText.trim(), buttons: [...p.querySelectorAll("button")].map((b) => b.innerText.trim()) };`,
              PROMPT,
            );
            assert.deepEqual(shown, { label: "Unsaved changes", heading: "Unsaved changes", question, buttons: ["Save", "Don't Save", "Cancel"] });
            await clickButton(app, answer, { scope: PROMPT });
            await check(app, target);
            assert.deepEqual(readLog(app.messageLog), []);
          }, () => home);
        });
      }
    }
  });

  for (const form of ["absolute", "relative"]) {
    it(`a second launch with a${form === "absolute" ? "n" : ""} ${form} .qlp argument opens that project in the running window and ends with 0`, (t) =>
      inApp(t, {}, async (app, home) => {
        const project = join(home.HOME, "handed", "Second Voyage.qlp");
        writeProjectFile(project, { name: "Second Voyage", pages: [{ id: "s1", title: "Landfall", content: "<p>Sails on the horizon</p>" }] });
        await waitForTestId(app, "welcome-view");
        // A relative argument names the file from the second launch's own working folder.
        const launched = form === "absolute" ? spawnProgram(home, { args: [project] }) : spawnProgramIn(home, home.HOME, [join("handed", "Second Voyage.qlp")]);
        const second = await waitForExit(launched, 20_000);
        assert.equal(second.code, 0, second.stderr);
        await waitForTestId(app, "workspace-layout");
        await waitFor(async () => /Sails on the horizon/.test((await editorText(app)) ?? ""), 10_000, "the handed-over project's text");
        assert.match(await textOf(app, "projects-sidebar"), /Second Voyage/);
        assert.equal(await textOf(app, "document-title"), "Landfall");
        await waitForSaveState(app, "Saved");
        assert.deepEqual(readLog(app.messageLog), []);
      }, makeHome));
  }
});

// More projects on disk through the real window: a project folder opened by a drop, edited, a page
// deleted and saved (scene files, backups, manifest), a folder left by an interrupted save, and
// saves that cannot be written.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  Key, clickButton, editorText, inApp, pressChord, readLog, startProject, textOf, typeInEditor, waitForSaveState,
  hasTestId, waitForTestId, writeProjectFile,
} from "./ui_helpers.mjs";
import { dispatchDrop, dropAndOpen, waitForMessages, writeProjectFolder } from "./ui_helpers_more.mjs";

const rowLabels = (app) =>
  app.execute(`return [...document.querySelectorAll('[data-testid="project-tree"] [role="treeitem"]')].map((r) => r.innerText.trim());`);

async function saveWithCtrlS(app) {
  await app.execute(`document.querySelector(".ProseMirror").focus();`);
  await pressChord(app, Key.CONTROL, "s");
}

/// Every file below `dir` with its bytes, as {relative path: text}.
function snapshot(dir) {
  const out = {};
  const walk = (sub) => {
    for (const entry of readdirSync(join(dir, sub), { withFileTypes: true })) {
      const rel = sub ? `${sub}/${entry.name}` : entry.name;
      if (entry.isDirectory()) walk(rel);
      else out[rel] = readFileSync(join(dir, rel), "utf8");
    }
  };
  walk("");
  return out;
}

describe("projects on disk, more", () => {
  it("a dropped project folder, edited and with a page deleted, saves its scenes, a backup and the tree", (t) =>
    inApp(t, {}, async (app, home) => {
      const folder = join(home.HOME, "Harbour Book");
      writeProjectFolder(folder, {
        name: "Harbour Book",
        pages: [
          { id: "p1", title: "Opening", content: "<p>Harbour at dawn</p>" },
          { id: "p2", title: "Middle", content: "<p>Storm at noon</p>" },
          { id: "p3", title: "Ending", content: "<p>Calm at dusk</p>" },
        ],
      });
      const before = snapshot(folder);
      await waitForTestId(app, "welcome-view");
      await dropAndOpen(app, folder, /Harbour at dawn/);
      assert.match(await textOf(app, "projects-sidebar"), /Harbour Book/);
      assert.deepEqual(await rowLabels(app), ["Opening", "Middle", "Ending"]);

      await typeInEditor(app, " and gulls");
      await waitForSaveState(app, "Unsaved");
      await app.execute(`document.querySelector('[data-testid="tree-node-p2"]').focus();`);
      await clickButton(app, "Delete Middle", { scope: '[data-testid="tree-node-p2"]' });
      await waitFor(async () => (await rowLabels(app)).join("|") === "Opening|Ending", 5000, "the page to go");

      await saveWithCtrlS(app);
      await waitForSaveState(app, "Saved");
      await waitFor(() => !existsSync(join(folder, "scene_p2.json")), 5000, "the deleted page's scene file to be removed");

      const names = readdirSync(folder).sort();
      // Beside the pages only the save's hidden lock file, which nothing reads as a page or backup.
      assert.deepEqual(names, [".quillary.lock", "_backups", "project.json", "scene_p1.json", "scene_p3.json"]);
      const manifest = JSON.parse(readFileSync(join(folder, "project.json"), "utf8"));
      assert.equal(manifest.id, "f-e2e");
      assert.equal(manifest.name, "Harbour Book");
      assert.deepEqual(manifest.tree.map((n) => [n.id, n.label]), [["p1", "Opening"], ["p3", "Ending"]]);
      assert.ok(manifest.lastModified > "2026-12-01T10:00:00.000Z", manifest.lastModified);
      const p1 = JSON.parse(readFileSync(join(folder, "scene_p1.json"), "utf8"));
      assert.equal(p1.id, "p1");
      assert.match(p1.content, /Harbour at dawn and gulls/);
      assert.match(JSON.parse(readFileSync(join(folder, "scene_p3.json"), "utf8")).content, /Calm at dusk/);

      // The backup holds the folder as it was before the save, the deleted page included.
      const backups = readdirSync(join(folder, "_backups"));
      assert.equal(backups.length, 1, JSON.stringify(backups));
      assert.match(backups[0], /^\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}-\d{3}Z$/);
      assert.deepEqual(snapshot(join(folder, "_backups", backups[0])), before);
      assert.deepEqual(readLog(app.messageLog), []);
    }, makeHome));

  it("a dropped folder that a save left half switched opens as the new project, and its leftovers go", (t) =>
    inApp(t, {}, async (app, home) => {
      const folder = join(home.HOME, "Half Book");
      writeProjectFolder(folder, { name: "Half Book", pages: [{ id: "p1", title: "Opening", content: "<p>Old words</p>" }] });
      // A save that stopped after its marker: the new page is staged, the old one still in place.
      const staged = ".scene_p1.json.mjk3v2q1a0b9c.staged";
      writeFileSync(join(folder, staged), JSON.stringify({ id: "p1", title: "Opening", content: "<p>New words</p>", notes: "", wordCount: 2 }));
      writeFileSync(join(folder, ".pending-save"), JSON.stringify({ renames: [[staged, "scene_p1.json"]], removals: [] }));
      // A staged file of an earlier save that never reached its marker, and a backup cut short.
      writeFileSync(join(folder, ".scene_p9.json.mjk3v2q1a0b9d.staged"), "{");
      const partial = join(folder, "_backups", ".2026-01-01T00-00-00-000Z.partial");
      mkdirSync(partial, { recursive: true });
      writeFileSync(join(partial, "project.json"), "{");

      await waitForTestId(app, "welcome-view");
      await dropAndOpen(app, folder, /New words/);
      // The opening finished that save holding the project's lock, whose file stays as after a save.
      assert.deepEqual(readdirSync(folder).sort(), [".quillary.lock", "_backups", "project.json", "scene_p1.json"]);

      await typeInEditor(app, " again");
      await waitForSaveState(app, "Unsaved");
      await saveWithCtrlS(app);
      await waitForSaveState(app, "Saved");
      const backups = readdirSync(join(folder, "_backups"));
      assert.equal(backups.length, 1, JSON.stringify(backups));
      assert.match(backups[0], /^\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}-\d{3}Z$/);
      assert.match(readFileSync(join(folder, "_backups", backups[0], "scene_p1.json"), "utf8"), /New words/);
      assert.match(JSON.parse(readFileSync(join(folder, "scene_p1.json"), "utf8")).content, /New words again/);
      assert.deepEqual(readdirSync(folder).sort(), [".quillary.lock", "_backups", "project.json", "scene_p1.json"]);
      assert.deepEqual(readLog(app.messageLog), []);
    }, makeHome));

  it("a dropped folder that another program is saving says so and changes nothing; once that program is done it opens", (t) =>
    inApp(t, {}, async (app, home) => {
      const folder = join(home.HOME, "Shared Book");
      writeProjectFolder(folder, { name: "Shared Book", pages: [{ id: "p1", title: "Opening", content: "<p>Old words</p>" }] });
      const staged = ".scene_p1.json.mjk3v2q1a0b9c.staged";
      writeFileSync(join(folder, staged), JSON.stringify({ id: "p1", title: "Opening", content: "<p>New words</p>", notes: "", wordCount: 2 }));
      writeFileSync(join(folder, ".pending-save"), JSON.stringify({ renames: [[staged, "scene_p1.json"]], removals: [] }));
      // The other program: holds the folder's lock (flock(2), as the host takes it) while its save
      // runs; without a fork, so the one process that holds it is the one ended below.
      const other = spawn("flock", ["--nonblock", "--no-fork", join(folder, ".quillary.lock"), "-c", "echo held; exec sleep 60"], { stdio: ["ignore", "pipe", "inherit"] });
      t.after(() => other.kill());
      await new Promise((resolve, reject) => {
        other.stdout.once("data", resolve);
        other.once("exit", (code) => reject(new Error(`flock ended with ${code}`)));
      });
      const before = snapshot(folder);

      await waitForTestId(app, "welcome-view");
      await dispatchDrop(app, "drop", [folder]);
      const [box] = await waitForMessages(app, 1, 10_000);
      assert.equal(box.kind, "error");
      assert.match(box.message, /Another Quillary window is saving ".*Shared Book" at this moment, so it was not opened/);
      assert.equal(await hasTestId(app, "welcome-view"), true);
      assert.deepEqual(snapshot(folder), before);

      other.kill();
      await new Promise((resolve) => (other.exitCode !== null || other.signalCode !== null ? resolve() : other.once("exit", resolve)));
      await dropAndOpen(app, folder, /New words/);
      assert.deepEqual(readdirSync(folder).sort(), [".quillary.lock", "project.json", "scene_p1.json"]);
    }, makeHome));

  describe("a save that cannot be written", () => {
    // Root ignores permission bits, so each target fails by its shape: a path below a regular
    // file, a directory where the file should be, a backup folder that is a regular file.
    for (const [what, setup] of [
      [
        "the first save to a path below a regular file",
        async (app, home) => {
          const blocker = join(home.HOME, "blocker");
          writeFileSync(blocker, "keep me");
          await startProject(app, "Document Mode");
          return { check: () => assert.equal(readFileSync(blocker, "utf8"), "keep me") };
        },
      ],
      [
        "the first save to a path that is a directory",
        async (app, home) => {
          const dir = join(home.HOME, "Taken.qlp");
          mkdirSync(dir);
          writeFileSync(join(dir, "inside.txt"), "still here");
          await startProject(app, "Document Mode");
          return {
            check: () => {
              assert.ok(statSync(dir).isDirectory());
              assert.deepEqual(snapshot(dir), { "inside.txt": "still here" });
              assert.equal(existsSync(`${dir}.backups`), false);
            },
          };
        },
      ],
      [
        "a save of an opened project whose backup folder is a regular file",
        async (app, home) => {
          const file = join(home.HOME, "Opened.qlp");
          writeProjectFile(file, { name: "Opened", pages: [{ id: "o1", title: "Only", content: "<p>Old words</p>" }] });
          writeFileSync(`${file}.backups`, "not a folder");
          const bytes = readFileSync(file, "utf8");
          await waitForTestId(app, "welcome-view");
          await dropAndOpen(app, file, /Old words/);
          return {
            check: () => {
              assert.equal(readFileSync(file, "utf8"), bytes);
              assert.equal(readFileSync(`${file}.backups`, "utf8"), "not a folder");
            },
          };
        },
      ],
    ]) {
      it(what, (t) => {
        const home = makeHome();
        const answers = [join(home.HOME, "blocker", "Novel.qlp")];
        if (what.includes("directory")) answers[0] = join(home.HOME, "Taken.qlp");
        return inApp(t, { answers }, async (app) => {
          const { check } = await setup(app, home);
          await typeInEditor(app, " new words");
          await waitForSaveState(app, "Unsaved");
          await saveWithCtrlS(app);
          const [box, ...more] = await waitForMessages(app, 1, 10_000);
          assert.equal(box.title, "Quillary");
          assert.equal(box.kind, "error");
          assert.ok(box.message.startsWith("Could not save the project: "), box.message);
          assert.ok(box.message.length > "Could not save the project: ".length, box.message);
          await sleep(500);
          assert.deepEqual(more, []);
          assert.equal(readLog(app.messageLog).length, 1, "one message box");
          await waitForSaveState(app, "Unsaved");
          assert.match((await editorText(app)) ?? "", / new words/);
          check();
        }, () => home);
      });
    }
  });
});

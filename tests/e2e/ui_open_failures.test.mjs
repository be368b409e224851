// A project that cannot be read, chosen by each way of opening: one message box with the reader's
// reason, then what that way of opening does; the open project and the file stay as they were.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { makeHome, waitFor } from "./harness.mjs";
import {
  clickButton, closeCleanly, editorText, readLog, startApp, startProject, textOf, waitForTestId, withScreenshot,
  writeProjectFile, removeHome,
} from "./ui_helpers.mjs";
import { waitForMessages } from "./ui_helpers_more.mjs";

const openFromMenu = async (app) => {
  await clickButton(app, "Menu");
  await clickButton(app, "Open", { scope: '[data-testid="file-menu"]' });
};

describe("opening a damaged project", () => {
  it("File ▸ Open, the Continue Writing panel and Open File or Project each show the reader's reason once", async () => {
    const home = makeHome();
    const truncated = join(home.HOME, "Truncated.qlp");
    const truncatedBytes = '{"format": "qlp", "manifest": ';
    writeFileSync(truncated, truncatedBytes);
    const harbour = join(home.HOME, "Harbour.qlp");
    writeProjectFile(harbour, { name: "Harbour", pages: [{ id: "p1", title: "Opening", content: "<p>Harbour at dawn</p>" }] });
    const app = await startApp(home, { recordExit: true, answers: [truncated, harbour, truncated] });
    try {
      await withScreenshot(app, "open-failures", async () => {
        // File ▸ Open of a truncated file: the box, and the open project stays.
        await startProject(app, "Writer Mode");
        await openFromMenu(app);
        const [first] = await waitForMessages(app, 1);
        assert.equal(first.title, "Quillary");
        assert.equal(first.kind, "error");
        assert.match(first.message, /^Could not open the project: \S/);
        assert.equal(await textOf(app, "document-title"), "Section 1");
        assert.doesNotMatch(await textOf(app, "projects-sidebar"), /Truncated/);

        // A project that opens, then is damaged on disk (wrong JSON types) before its recent entry is chosen.
        await openFromMenu(app);
        await waitFor(async () => /Harbour at dawn/.test((await editorText(app)) ?? ""), 10_000, "the Harbour project");
        writeFileSync(harbour, '{"format": "qlp", "manifest": 5, "scenes": "none"}');
        await clickButton(app, "Back to dashboard");
        await waitForTestId(app, "welcome-view");
        const entry = await waitFor(
          () => app.execute(`return [...document.querySelectorAll('[data-testid="recent-project-entry"]')].find((e) => /Harbour/.test(e.innerText)) ?? null;`),
          10_000,
          "the Harbour entry",
        );
        await entry.click();
        const boxes = await waitForMessages(app, 2);
        assert.equal(boxes[1].message, "Could not open the project: Not a valid Quillary (.qlp) project file");
        assert.equal(await app.execute(`return !!document.querySelector('[data-testid="welcome-view"]');`), true);

        // Open File or Project: the box, then a new project of the selected mode, bound to nothing.
        await clickButton(app, "Open File or Project >");
        const all = await waitForMessages(app, 3);
        assert.match(all[2].message, /^Could not open the project: \S/);
        assert.equal(all[2].message, first.message, "one wording for every way of opening");
        await waitForTestId(app, "workspace-layout");
        assert.match(await textOf(app, "projects-sidebar"), /Mystic Quest/);
        assert.equal(readLog(app.messageLog).length, 3);
      });
    } finally {
      await closeCleanly(app).catch(() => {});
      assert.equal(readFileSync(truncated, "utf8"), truncatedBytes, "the damaged file is never written over");
      await removeHome(home);
    }
  });
});

// Import and export in the real window: a dropped DOCX and a CSV opened from the start screen
// become projects; a page export and a compiled manuscript go through the save dialog and are
// read back by LibreOffice; the open project's own file is refused as an export target.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { makeHome, waitFor } from "./harness.mjs";
import {
  Key, clickButton, editorText, inApp, pressChord, readLog, startProject, textOf, typeInEditor, waitForFile,
  waitForSaveState, waitForTestId,
} from "./ui_helpers.mjs";
import { dispatchDrop } from "./ui_helpers_more.mjs";

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';

async function writeDocx(path, paragraphs) {
  const zip = new JSZip();
  const body = paragraphs.map(([style, text]) =>
    `<w:p>${style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : ""}<w:r><w:t>${text}</w:t></w:r></w:p>`).join("");
  zip.file("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>');
  zip.file("word/document.xml", `<?xml version="1.0"?><w:document ${W}><w:body>${body}</w:body></w:document>`);
  writeFileSync(path, await zip.generateAsync({ type: "uint8array" }));
}

const hasSoffice = spawnSync("soffice", ["--version"], { stdio: "ignore" }).status === 0;

/// The text LibreOffice reads from a file (converted to plain text in a folder of its own).
function textByLibreOffice(file) {
  const dir = mkdtempSync(join(tmpdir(), "quillary-e2e-lo-"));
  try {
    execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir, file], { stdio: "ignore", timeout: 120_000 });
    return readFileSync(join(dir, basename(file).replace(/\.[^.]+$/, ".txt")), "utf8");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function fileMenuItem(app, list, item) {
  await clickButton(app, "Menu");
  await waitForTestId(app, "file-menu");
  await clickButton(app, list, { scope: '[data-testid="file-menu"]' });
  await clickButton(app, item, { scope: '[data-testid="file-menu"]' });
}

describe("import and export", () => {
  it("a DOCX dropped on the start screen opens as a new project with its page", (t) => {
    const home = makeHome();
    const docx = join(home.HOME, "Dropped Chapter.docx");
    return inApp(t, {}, async (app) => {
      await writeDocx(docx, [["Heading1", "Chapter One"], ["", "It was a dark and stormy night."]]);
      await dispatchDrop(app, "drop", [docx]);
      await waitForTestId(app, "workspace-layout");
      await waitFor(async () => /dark and stormy night/.test(await editorText(app).catch(() => "")), 15_000, "the imported text");
      assert.match(await editorText(app), /Chapter One/);
      assert.equal(await textOf(app, "save-state"), "Unsaved");
      assert.deepEqual(readLog(app.messageLog), []);
    }, () => home);
  });

  it("a CSV opened through Open File or Project becomes a sheet page", (t) => {
    const home = makeHome();
    const csv = join(home.HOME, "Budget.csv");
    const target = join(home.HOME, "Budget.qlp");
    writeFileSync(csv, "Item,Cost\r\nPaper,3\r\n");
    return inApp(t, { answers: [csv, target] }, async (app) => {
      await clickButton(app, "Open File or Project >");
      await waitForTestId(app, "workspace-layout");
      await pressChord(app, Key.CONTROL, "s");
      const saved = await waitForFile(target);
      assert.equal(saved.manifest.name, "Budget");
      assert.equal(saved.manifest.mode, "document");
      assert.deepEqual(saved.manifest.tree.map((n) => [n.id, n.label, n.icon]), [["imported-main", "Budget", "Table"]]);
      assert.equal(saved.scenes[0].content, '{"type":"sheet","rows":[["Item","Cost"],["Paper","3"]]}');
    }, () => home);
  });

  it("an XLSX is read by the workbook worker: each sheet a page; an oversized one is refused", (t) => {
    const home = makeHome();
    const xlsx = join(home.HOME, "Accounts.xlsx");
    const big = join(home.HOME, "Big.xlsx");
    const target = join(home.HOME, "Accounts.qlp");
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([["Item", "Cost"], ["Paper", 3]]), "Budget");
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([["Plan"]]), "Plan");
    writeFileSync(xlsx, XLSX.write(book, { type: "buffer", bookType: "xlsx" }));
    // Three million number cells: about 100 MB of sheet XML in a file of a few MB.
    const rows = Array.from({ length: 150_000 }, (_, r) => Array.from({ length: 20 }, (_, c) => r + c));
    const bigBook = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(bigBook, XLSX.utils.aoa_to_sheet(rows), "Data");
    writeFileSync(big, XLSX.write(bigBook, { type: "buffer", bookType: "xlsx", compression: true }));
    return inApp(t, { answers: [xlsx, target] }, async (app) => {
      await dispatchDrop(app, "drop", [big]);
      await waitFor(() => readLog(app.messageLog).length > 0, 30_000, "the refusal");
      assert.match(readLog(app.messageLog)[0].message, /^Could not open the dropped file: The file is too large to import: the workbook unpacks to more than 8 MB/);
      await clickButton(app, "Open File or Project >");
      await waitForTestId(app, "workspace-layout");
      await pressChord(app, Key.CONTROL, "s");
      const saved = await waitForFile(target);
      assert.deepEqual(saved.manifest.tree.map((n) => [n.id, n.label, n.icon]), [["imported-sheet-0", "Budget", "Table"], ["imported-sheet-1", "Plan", "Table"]]);
      assert.deepEqual(saved.scenes.map((s) => s.content), ['{"type":"sheet","rows":[["Item","Cost"],["Paper","3"]]}', '{"type":"sheet","rows":[["Plan"]]}']);
      assert.equal(readLog(app.messageLog).length, 1);
    }, () => home);
  });

  it("exports the page and compiles the manuscript through the save dialog; refuses the project's own file", (t) => {
    const home = makeHome();
    const project = join(home.HOME, "Novel.qlp");
    const page = join(home.HOME, "Page.docx");
    const manuscript = join(home.HOME, "Manuscript.docx");
    const plain = join(home.HOME, "Manuscript.txt");
    return inApp(t, { answers: [project, page, manuscript, plain, project] }, async (app) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "Exported words here");
      await pressChord(app, Key.CONTROL, "s");
      await waitForFile(project, (f) => JSON.stringify(f.scenes).includes("Exported words here"));
      await waitForSaveState(app, "Saved");
      const projectText = readFileSync(project, "utf8");

      await fileMenuItem(app, "Export", "Word (.docx)");
      await waitFor(() => existsSync(page), 15_000, "the exported page");
      await fileMenuItem(app, "Compile Manuscript", "Word (.docx)");
      await waitFor(() => existsSync(manuscript), 20_000, "the compiled manuscript");
      await fileMenuItem(app, "Compile Manuscript", "Plain Text (.txt)");
      await waitFor(() => existsSync(plain), 20_000, "the plain-text manuscript");
      assert.match(readFileSync(plain, "utf8"), /Exported words here/);

      await typeInEditor(app, " more");
      await fileMenuItem(app, "Export", "Rich Text (.rtf)");
      await waitFor(() => readLog(app.messageLog).length > 0, 15_000, "the refusal");
      const [refusal] = readLog(app.messageLog);
      assert.equal(refusal.kind, "error");
      assert.match(refusal.message, /^Export failed: .*cannot be overwritten/);
      assert.equal(readFileSync(project, "utf8"), projectText, "the project file is untouched");

      if (!hasSoffice) {
        t.diagnostic("LibreOffice is missing: the exported files were not read back");
        return;
      }
      assert.match(textByLibreOffice(page), /Exported words here/);
      const compiled = textByLibreOffice(manuscript);
      assert.match(compiled, /— Manuscript/);
      assert.match(compiled, /Exported words here/);
    }, () => home);
  });
});

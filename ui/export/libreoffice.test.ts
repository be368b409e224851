// Round trips through an independent program: files LibreOffice writes are imported, and every
// export format is read back by LibreOffice. Needs `soffice` (libreoffice-writer-nogui and
// libreoffice-calc-nogui, installed by scripts/install-deps.sh) and `unzip`.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { convertFileToDocument } from "./import/convertFile";
import { workbookToSheets } from "./import/workbook";
import { exportDocument } from "./exporter";
import type { ExportFormat } from "./formats";
import { parseCsv } from "../sheets/textConversions";

const disk = vi.hoisted(() => ({ saveAnswers: [] as string[] }));
vi.mock("../host", async () => {
  const fs = await import("node:fs");
  return {
    readFile: async (path: string) => new Uint8Array(fs.readFileSync(path)),
    readTextFile: async (path: string) => fs.readFileSync(path, "utf8").replace(/^\uFEFF/, ""),
    writeFile: async (path: string, bytes: Uint8Array) => fs.writeFileSync(path, bytes),
    writeTextFile: async (path: string, text: string) => fs.writeFileSync(path, text, "utf8"),
    saveDialog: async () => disk.saveAnswers.shift() ?? null,
    message: async () => {},
  };
});

const hasSoffice = spawnSync("soffice", ["--version"], { stdio: "ignore" }).status === 0;
if (!hasSoffice) console.warn("LibreOffice (soffice) is missing: run scripts/install-deps.sh; the LibreOffice round trips are skipped.");

let dir = "";
const profile = () => `-env:UserInstallation=file://${join(dir, "profile")}`;

/** Converts files with LibreOffice into `out`; returns the converted paths. */
function convert(files: string[], to: string, infilter?: string): string[] {
  const out = join(dir, "out");
  mkdirSync(out, { recursive: true });
  const args = [profile(), "--headless", ...(infilter ? [`--infilter=${infilter}`] : []), "--convert-to", to, "--outdir", out, ...files];
  execFileSync("soffice", args, { stdio: "ignore", timeout: 120_000 });
  const extension = to.split(":")[0]!;
  return files.map((f) => join(out, basename(f).replace(/\.[^.]+$/, `.${extension}`)));
}

const WRITER_FIXTURE =
  '<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><h1>Heading One</h1><p>Plain <b>bold</b> text</p>' +
  "<h2>Second</h2><p>Smart \u201Cquotes\u201D \u2014 dash \u00E9</p><table><tr><td>c1</td><td>c2</td></tr></table></body></html>";
// A text document with what files from other programs hold: a table with a nested table, a
// footnote, a list, a text box and special hyphens.
const STRUCTURE_FIXTURE = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>Before the table.</text:p>
<table:table table:name="T1"><table:table-column table:number-columns-repeated="3"/>
<table:table-row><table:table-cell><text:p>Name</text:p></table:table-cell><table:table-cell><text:p>Age</text:p></table:table-cell><table:table-cell><text:p>Town</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>Ann</text:p></table:table-cell><table:table-cell><text:p>42</text:p></table:table-cell><table:table-cell>
<table:table table:name="T2"><table:table-column table:number-columns-repeated="2"/><table:table-row><table:table-cell><text:p>Inner1</text:p></table:table-cell><table:table-cell><text:p>Inner2</text:p></table:table-cell></table:table-row></table:table>
</table:table-cell></table:table-row></table:table>
<text:p>A sentence with a note<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Footnote text here.</text:p></text:note-body></text:note> that goes on.</text:p>
<text:list><text:list-item><text:p>First item</text:p></text:list-item><text:list-item><text:p>Second item</text:p></text:list-item></text:list>
<text:p>Before box <draw:frame draw:name="Box" text:anchor-type="as-char" svg:width="5cm" svg:height="2cm"><draw:text-box><text:p>Boxed words</text:p></draw:text-box></draw:frame> after box.</text:p>
<text:p>Soft\u00ADhyphen and non\u2011breaking.</text:p>
<text:p>The end.</text:p>
</office:text></office:body></office:document>`;

const CALC_FIXTURE = 'Name,Count\r\nApples,3\r\n"Line, comma",4\r\n';
const CALC_ROWS = [["Name", "Count"], ["Apples", "3"], ["Line, comma", "4"]];

describe.skipIf(!hasSoffice)("with LibreOffice", () => {
  beforeAll(() => {
    dir = mkdtempSync(join(tmpdir(), "quillary-lo-"));
  });
  afterAll(() => {
    if (!process.env.QUILLARY_KEEP_LO) rmSync(dir, { recursive: true, force: true });
  });

  it("imports the DOCX and RTF files it writes", async () => {
    const source = join(dir, "writer.html");
    writeFileSync(source, WRITER_FIXTURE);
    const [docx] = convert([source], "docx", "HTML (StarWriter)");
    const [rtf] = convert([source], "rtf", "HTML (StarWriter)");
    const fromDocx = (await convertFileToDocument(docx!)).content;
    expect(fromDocx).toContain("<h1>Heading One</h1>");
    expect(fromDocx).toContain("<h2>Second</h2>");
    expect(fromDocx).toMatch(/Plain <strong>bold<\/strong> text/);
    expect(fromDocx).toContain("Smart \u201Cquotes\u201D \u2014 dash \u00E9");
    expect(fromDocx).toContain("<td>c1</td><td>c2</td>");
    const fromRtf = (await convertFileToDocument(rtf!)).content;
    for (const text of ["Heading One", "Plain bold text", "Second", "Smart \u201Cquotes\u201D \u2014 dash \u00E9", "c1", "c2"]) {
      expect(fromRtf).toContain(text);
    }
    expect(fromRtf).not.toMatch(/[{}\\]/);
  }, 120_000);

  it("reads every text of a structured document once and in its place", async () => {
    const source = join(dir, "structure.fodt");
    writeFileSync(source, STRUCTURE_FIXTURE);
    const [docx] = convert([source], "docx");
    const [rtf] = convert([source], "rtf");
    const fromDocx = (await convertFileToDocument(docx!)).content;
    expect(fromDocx).toContain("<td>Name</td><td>Age</td><td>Town</td></tr><tr><td>Ann</td><td>42</td><td>Inner1 Inner2 </td></tr></tbody></table>");
    expect(fromDocx).toContain("<p>A sentence with a note that goes on.</p><p>First item</p><p>Second item</p>");
    expect(fromDocx).toContain("<p>Before box  after box.</p><p>Boxed words</p>");
    expect(fromDocx.match(/Boxed words/g)).toHaveLength(1);
    expect(fromDocx).toContain("Soft\u00ADhyphen and non\u2011breaking.");
    const fromRtf = (await convertFileToDocument(rtf!)).content;
    expect(fromRtf).toContain("<p>Name\tAge\tTown</p><p>Ann\t42\tInner1\tInner2</p>");
    expect(fromRtf).toContain("<p>A sentence with a note that goes on.</p><p>\u2022\tFirst item</p><p>\u2022\tSecond item</p>");
    expect(fromRtf.match(/Inner1/g)).toHaveLength(1);
    expect(fromRtf).not.toContain("Footnote text");
  }, 120_000);

  it("imports the ODS, XLSX and XLS files it writes", async () => {
    const source = join(dir, "calc.csv");
    writeFileSync(source, CALC_FIXTURE);
    for (const format of ["ods", "xlsx", "xls"]) {
      const [file] = convert([source], format);
      const content = (await convertFileToDocument(file!)).content;
      expect(JSON.parse(content).rows, format).toEqual(CALC_ROWS);
    }
    const [xlsx] = convert([source], "xlsx");
    expect((await workbookToSheets(xlsx!)).map((s) => s.name)).toEqual(["calc"]);
  }, 120_000);

  const PAGE = "<h1>Heading One</h1><p>Plain <strong>bold</strong> text<br>next line</p><h2>Second</h2><ul><li>item</li></ul><table><tr><td>c1</td><td>c2</td></tr></table><p>Smart \u201Cquotes\u201D \u00E9 \u{1F600}</p>";
  const SHEET = '{"type":"sheet","rows":[["Name","Total"],["a","=1+2"],["b,c","007"]]}';

  async function exportTo(format: ExportFormat, name: string, content: string): Promise<string> {
    const path = join(dir, name);
    disk.saveAnswers.push(path);
    await expect(exportDocument(format, "Export Title", content)).resolves.toBe(path);
    return path;
  }

  it("reads back every text export with its text, headings and table cells", async () => {
    const files = [await exportTo("docx", "page-docx.docx", PAGE), await exportTo("rtf", "page-rtf.rtf", PAGE)];
    const html = await exportTo("html", "page.html", PAGE);
    const txt = await exportTo("txt", "page.txt", PAGE);
    const back = [...convert(files, "html:HTML (StarWriter)"), ...convert([html], "odt", "HTML (StarWriter)")];
    const [fromDocx, fromRtf] = back.slice(0, 2).map((p) => readFileSync(p, "utf8").replace(/\s+/g, " "));
    const [fromHtmlOdt] = convert([back[2]!], "txt:Text (encoded):UTF8");
    for (const [name, text] of [["docx", fromDocx!], ["rtf", fromRtf!]] as const) {
      const plain = text.replace(/<[^>]*>/g, "").replace(/\s+/g, " ");
      for (const piece of ["Heading One", "Plain bold text", "next line", "Second", "item", "c1", "c2", "Smart \u201Cquotes\u201D \u00E9 \u{1F600}"]) {
        expect(plain, name).toContain(piece);
      }
    }
    expect(fromDocx).toMatch(/<h1[^>]*>(<[^>]*>)*Heading One/);
    expect(fromDocx).toMatch(/<h2[^>]*>(<[^>]*>)*Second/);
    expect(fromDocx).toMatch(/<b>bold<\/b>|font-weight: bold[^>]*>bold/);
    expect(fromDocx).toContain("Export Title");
    expect(fromRtf).toMatch(/font-size: 20pt[^>]*>(<[^>]*>)*Heading One/);
    const fromHtml = readFileSync(fromHtmlOdt!, "utf8");
    for (const piece of ["Export Title", "Heading One", "Plain bold text", "Second", "item", "c1", "c2", "Smart \u201Cquotes\u201D \u00E9 \u{1F600}"]) {
      expect(fromHtml).toContain(piece);
    }
    expect(readFileSync(txt, "utf8")).toContain("Heading One\nPlain bold text\nnext line\nSecond");
  }, 180_000);

  it("reads back the sheet exports as cells with evaluated values", async () => {
    const files = [await exportTo("csv", "sheet.csv", SHEET), await exportTo("ods", "sheet.ods", SHEET), await exportTo("xlsx", "sheet.xlsx", SHEET)];
    mkdirSync(join(dir, "csv-back"), { recursive: true });
    for (const file of files.slice(1)) {
      const [csv] = convert([file], "csv");
      const lines = readFileSync(csv!, "utf8").trim().split(/\r?\n/);
      expect(lines, file).toEqual(["Name,Total", "a,3", file.endsWith(".xlsx") ? '"b,c",7' : '"b,c",007']);
    }
    expect(readFileSync(files[0]!, "utf8")).toBe('Name,Total\r\na,3\r\n"b,c",007');
    const listing = execFileSync("unzip", ["-l", files[1]!], { encoding: "utf8" });
    const names = listing.split("\n").map((l) => l.trim().split(/\s+/)[3]).filter((n) => n && /^[A-Za-z]/.test(n) && n !== "Name");
    expect(names).toEqual(["mimetype", "META-INF/", "META-INF/manifest.xml", "content.xml"]);
  }, 180_000);

  it("keeps line breaks and tabs inside sheet cells", async () => {
    const cells = '{"type":"sheet","rows":[["one\\ntwo","a\\tb"],["x\\r\\ny\\nz","end"]]}';
    const files = [await exportTo("ods", "breaks.ods", cells), await exportTo("xlsx", "breaks.xlsx", cells)];
    for (const file of files) {
      // CSV with commas, double quotes, UTF-8, every text cell quoted.
      const [csv] = convert([file], "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true");
      expect(parseCsv(readFileSync(csv!, "utf8")), file).toEqual([["one\ntwo", "a\tb"], ["x\ny\nz", "end"]]);
    }
  }, 180_000);
});

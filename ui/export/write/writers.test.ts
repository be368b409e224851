import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { describe, expect, it } from "vitest";
import { sanitizeFileName } from "../fileNames";
import { isRefusedExportTarget } from "./exportTargets";
import { htmlTableRows, parseHtmlBlocks } from "./htmlBlocks";
import { buildOdsBytes, odsContentXml } from "./odsWriter";
import { htmlToRtf, rtfEscape } from "./rtfWriter";
import { sheetToHtmlTable } from "./sheetHtml";
import { htmlToStandaloneHtml } from "./standaloneHtml";
import { buildXlsxBytes } from "./xlsxWriter";
import { htmlToDocxBytes } from "./docxWriter";

describe("sanitizeFileName", () => {
  it.each([
    ["", "document"],
    ["   ", "document"],
    ["Act 1: Storm?", "Act 1_ Storm_"],
    ['a<b>c"d/e\\f|g*h', "a_b_c_d_e_f_g_h"],
    ["tab\there\u0007", "tabhere"],
    ["Ends with dots... ", "Ends with dots"],
    ["CON", "CON_"],
    ["lpt1.notes", "lpt1.notes_"],
    ["Console", "Console"],
    ["...", "document"],
  ])("%j", (title, name) => expect(sanitizeFileName(title)).toBe(name));
});

describe("isRefusedExportTarget", () => {
  it.each([
    ["/home/u/book.qlp", "/home/u/book.qlp", true],
    ["/home/u/other.QLP", undefined, true],
    ["/home/u/book.qlp.backups/2026.qlp", "/home/u/book.qlp", true],
    ["/home/u/book.qlp.backups/x.docx", "/home/u/book.qlp", true],
    ["/home/u/./sub/../book.qlp", "/home/u/book.qlp", true],
    ["/home/u/Novel", "/home/u/Novel/", true],
    ["/home/u/Novel/project.json", "/home/u/Novel", true],
    ["/home/u/Novel/scene_abc.json", "/home/u/Novel", true],
    ["/home/u/Novel/_backups/b/x.txt", "/home/u/Novel", true],
    ["/home/u/Novel/export.docx", "/home/u/Novel", false],
    ["/home/u/book.docx", "/home/u/book.qlp", false],
    ["/home/u/project.json", undefined, false],
  ])("%s (project %s): %s", (target, project, refused) => expect(isRefusedExportTarget(target, project)).toBe(refused));
});

describe("parseHtmlBlocks", () => {
  it.each([
    ["headings and runs", "<h1>T</h1><p>a <strong>b</strong></p>", [
      { type: "h1", runs: [{ text: "T" }] },
      { type: "p", runs: [{ text: "a " }, { text: "b", bold: true }] },
    ]],
    ["nested flags and breaks", "<p><em><u>x</u></em><br>y</p>", [
      { type: "p", runs: [{ text: "x", italic: true, underline: true }, { text: "\n" }, { text: "y" }] },
    ]],
    ["lists nest by level", "<ul><li>a<ul><li>b</li></ul></li></ul><ol><li>c</li></ol>", [
      { type: "li", runs: [{ text: "a" }], level: 0 },
      { type: "li", runs: [{ text: "b" }], level: 1 },
      { type: "li", runs: [{ text: "c" }], level: 0 },
    ]],
    ["paragraphs inside an item", "<ul><li><p>one</p><p>two</p></li></ul>", [
      { type: "li", runs: [{ text: "one" }, { text: "\n" }, { text: "two" }], level: 0 },
    ]],
    ["table rows", "<table><tr><th> h </th><td>c</td></tr><tr><td>d</td></tr></table>", [
      { type: "p", runs: [{ text: "h\tc" }] },
      { type: "p", runs: [{ text: "d" }] },
    ]],
    ["text loose in a wrapper", "<div>loose <b>bold</b><p>inner</p>tail</div>", [
      { type: "p", runs: [{ text: "loose " }, { text: "bold", bold: true }] },
      { type: "p", runs: [{ text: "inner" }] },
      { type: "p", runs: [{ text: "tail" }] },
    ]],
    ["h4 and pre", "<h4>four</h4><pre>code</pre>", [
      { type: "p", runs: [{ text: "four" }] },
      { type: "p", runs: [{ text: "code" }] },
    ]],
    ["bare text", "just text", [{ type: "p", runs: [{ text: "just text" }] }]],
    ["nothing", "", []],
  ])("%s", (_name, html, blocks) => expect(parseHtmlBlocks(html)).toEqual(blocks));
});

describe("htmlTableRows", () => {
  it("reads the first table's cells untrimmed, or the page's text", () => {
    expect(htmlTableRows("<p>x</p><table><tr><td> a </td><th>b</th></tr></table><table><tr><td>z</td></tr></table>")).toEqual([[" a ", "b"]]);
    expect(htmlTableRows("<p>one</p><p>two</p>")).toEqual([["one\ntwo"]]);
  });
});

describe("RTF", () => {
  it.each([
    ["é", "\\u233?"],
    ["😀", "\\u-10179?\\u-8704?"],
    ["a\nb", "a\\line b"],
    ["a\tb", "a\\tab b"],
    ["{\\}", "\\{\\\\\\}"],
    ["bell\u0007", "bell"],
  ])("rtfEscape(%j)", (text, rtf) => expect(rtfEscape(text)).toBe(rtf));

  it("writes the heading, formatted paragraph and bullet item", () => {
    expect(htmlToRtf("<h1>Title</h1><p>a<strong>b</strong></p><ul><li>c</li></ul>").split("\n")).toEqual([
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Georgia;}}",
      "{\\pard\\fs40\\sa180 {\\b Title}\\par}",
      "{\\pard\\fs24\\sa180 a{\\b b}\\par}",
      "{\\pard\\fs24\\sa180 \\bullet  c\\par}",
      "}",
    ]);
  });
});

describe("standalone HTML", () => {
  it("escapes the title and cleans the content", () => {
    const page = htmlToStandaloneHtml('<p onclick="x">a</p><script>evil()</script>', "A & <B>");
    const lines = page.split("\n");
    expect(lines[4]).toBe("<title>A &amp; &lt;B&gt;</title>");
    expect(lines[11]).toBe("<h1>A &amp; &lt;B&gt;</h1>");
    expect(lines[12]).toBe("<p>a</p>");
    expect(lines).toHaveLength(16);
    expect(page.endsWith("</html>\n")).toBe(true);
  });

  it("shows a sheet as a table of evaluated cells", () => {
    expect(sheetToHtmlTable('{"type":"sheet","rows":[["=1+2","<a>"]]}')).toBe("<table><tr><td>3</td><td>&lt;a&gt;</td></tr></table>");
  });
});

describe("ODS writer", () => {
  it("writes the mimetype first and stored, then the manifest folder, manifest and content", async () => {
    const bytes = await buildOdsBytes([["a", "b"]]);
    expect(new TextDecoder().decode(bytes.subarray(30, 38))).toBe("mimetype");
    expect(new TextDecoder().decode(bytes.subarray(38, 84))).toBe("application/vnd.oasis.opendocument.spreadsheet");
    const zip = await JSZip.loadAsync(bytes);
    expect(Object.keys(zip.files)).toEqual(["mimetype", "META-INF/", "META-INF/manifest.xml", "content.xml"]);
  });

  it("writes every cell as an escaped string cell", () => {
    const lines = odsContentXml([["a", "b"], ["&'<t>", "42"], ["x\ny\tz\u0001"]]).split("\n");
    expect(lines[5]).toBe(
      '<table:table-row><table:table-cell office:value-type="string"><text:p>a</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>b</text:p></table:table-cell></table:table-row>',
    );
    expect(lines[6]).toContain("<text:p>&amp;&apos;&lt;t&gt;</text:p>");
    expect(lines[6]).toContain('office:value-type="string"><text:p>42</text:p>');
    expect(lines[7]).toContain("<text:p>x</text:p><text:p>y\tz</text:p>");
  });

  it("writes a table without rows for no rows", () => {
    expect(odsContentXml([]).split("\n")[5]).toBe("");
  });
});

describe("XLSX writer", () => {
  it("writes finite numbers, readable formulas beside their values, and text", async () => {
    const bytes = await buildXlsxBytes([["=1+2", "007", "Infinity", "", "=1+", "=1/0", "text\u0002"]]);
    const sheet = XLSX.read(bytes, { type: "array", cellFormula: true }).Sheets["Sheet1"]!;
    expect(sheet["A1"]).toMatchObject({ t: "n", v: 3, f: "1+2" });
    expect(sheet["B1"]).toMatchObject({ t: "n", v: 7 });
    expect(sheet["C1"]).toMatchObject({ t: "s", v: "Infinity" });
    expect(sheet["E1"]?.f).toBeUndefined();
    expect(sheet["F1"]?.f).toBe("1/0");
    expect(sheet["G1"]).toMatchObject({ t: "s", v: "text" });
  });
});

describe("DOCX writer", () => {
  it("writes the title, headings, bullets, breaks and tabs", async () => {
    const bytes = await htmlToDocxBytes("<h2>Part</h2><p>a<br>b\tc</p><ul><li>item</li></ul><p>bad\u0001char</p>", "My Title");
    const xml = await (await JSZip.loadAsync(bytes)).file("word/document.xml")!.async("string");
    expect(xml).toMatch(/<w:pStyle w:val="Title"\/>.*My Title/);
    expect(xml).toMatch(/<w:pStyle w:val="Heading2"\/>.*Part/);
    expect(xml).toContain('<w:r><w:t xml:space="preserve">a</w:t></w:r><w:r><w:br/></w:r><w:r><w:t xml:space="preserve">b</w:t><w:tab/><w:t xml:space="preserve">c</w:t></w:r>');
    expect(xml).toContain("<w:numPr>");
    expect(xml).toContain("badchar");
    expect(xml).not.toContain("\u0001");
  });
});

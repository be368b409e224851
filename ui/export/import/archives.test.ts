import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { exportHost, exportHostModule } from "../../testing/exportHost";
import { convertFileToDocument } from "./convertFile";
import { docxXmlToHtml } from "./docxXml";
import { IMPORT_LIMITS } from "./limits";
import { odsXmlToRows } from "./odsXml";
import { MessageChannel } from "node:worker_threads";
import { setWorkbookWorkerFactory, workbookToSheets } from "./workbook";
import { readWorkbook } from "./workbookParse";
import { answerWorkbookRequest } from "./workbookWorker";
import { zipEntryText } from "./zipEntry";

vi.mock("../../host", () => exportHostModule);

beforeEach(() => exportHost.reset());

const W =
  'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" ' +
  'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" xmlns:v="urn:schemas-microsoft-com:vml"';
const docx = (body: string) => `<?xml version="1.0"?><w:document ${W}><w:body>${body}</w:body></w:document>`;
const para = (runs: string, style = "") => `<w:p>${style ? `<w:pPr><w:pStyle w:val="${style}"/></w:pPr>` : ""}${runs}</w:p>`;
const run = (text: string, props = "") => `<w:r>${props ? `<w:rPr>${props}</w:rPr>` : ""}<w:t xml:space="preserve">${text}</w:t></w:r>`;

describe("docxXmlToHtml", () => {
  it.each([
    ["Heading2 style", para(run("T"), "Heading2"), "<h2>T</h2>"],
    ["Heading4 and Title stay paragraphs", para(run("a"), "Heading4") + para(run("b"), "Title"), "<p>a</p><p>b</p>"],
    ["bold and italic", para(run("x", "<w:b/><w:i/>")), "<p><strong><em>x</em></strong></p>"],
    ["underline", para(run("u", "<w:u w:val=\"single\"/>")), "<p><u>u</u></p>"],
    ["switched-off toggles", para(run("x", '<w:b w:val="false"/><w:i w:val="0"/><w:u w:val="none"/>')), "<p>x</p>"],
    ["empty paragraphs", "<w:p/><w:p/>", "<p></p><p></p>"],
    ["break where it stands", para('<w:r><w:t>one</w:t><w:br/><w:t>two</w:t></w:r>'), "<p>one<br>two</p>"],
    ["tab", para('<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r>'), "<p>a\tb</p>"],
    ["escaped text", para(run("a &lt; b &amp; c")), "<p>a &lt; b &amp; c</p>"],
    ["hyperlink runs", para(`<w:hyperlink>${run("link")}</w:hyperlink>`), "<p>link</p>"],
    ["table", "<w:tbl><w:tr><w:tc><w:p>" + run("a") + "</w:p><w:p>" + run("b") + "</w:p></w:tc><w:tc><w:p>" + run("<c>".replace("<", "&lt;").replace(">", "&gt;")) + "</w:p></w:tc></w:tr></w:tbl>", "<table><tbody><tr><td>a b</td><td>&lt;c&gt;</td></tr></tbody></table>"],
    ["section properties skipped", para(run("a")) + "<w:sectPr/>", "<p>a</p>"],
  ])("%s", (_name, body, html) => expect(docxXmlToHtml(docx(body))).toBe(html));

  // A text box as word processors write it: a drawing, and a picture as its fallback.
  const box = (text: string) =>
    `<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wps:txbx><w:txbxContent>${para(run(text))}</w:txbxContent></wps:txbx></w:drawing></mc:Choice>` +
    `<mc:Fallback><w:pict><v:textbox><w:txbxContent>${para(run(text))}</w:txbxContent></v:textbox></w:pict></mc:Fallback></mc:AlternateContent></w:r>`;
  it.each([
    ["a text box once, as its own paragraph", para(run("Before ") + box("Boxed") + run(" after.")), "<p>Before  after.</p><p>Boxed</p>"],
    ["alternative text in a run: the choice only", para(`<w:r><mc:AlternateContent><mc:Choice Requires="w14"><w:t>new</w:t></mc:Choice><mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r>`), "<p>new</p>"],
    ["the fallback when there is no choice", para(`<w:r><mc:AlternateContent><mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r>`), "<p>old</p>"],
    ["moved text once, at its new place", para(`<w:moveFrom>${run("moved")}</w:moveFrom>${run("a ")}<w:moveTo>${run("moved")}</w:moveTo>`) + para(`<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>${run("kept")}<w:ins>${run("+")}</w:ins>`), "<p>a moved</p><p>kept+</p>"],
    ["body-level content controls", `<w:sdt><w:sdtPr><w:alias w:val="x"/></w:sdtPr><w:sdtContent>${para(run("one"))}<w:sdt><w:sdtContent>${para(run("two"), "Heading1")}</w:sdtContent></w:sdt></w:sdtContent></w:sdt>`, "<p>one</p><h1>two</h1>"],
    ["controls around runs, rows and cells", `<w:tbl><w:sdt><w:sdtContent><w:tr><w:sdt><w:sdtContent><w:tc>${para(`<w:sdt><w:sdtContent>${run("c")}</w:sdtContent></w:sdt>`)}</w:tc></w:sdtContent></w:sdt></w:tr></w:sdtContent></w:sdt></w:tbl>`, "<table><tbody><tr><td>c</td></tr></tbody></table>"],
    ["hyphens and symbols", para('<w:r><w:t>Soft</w:t><w:softHyphen/><w:t>ly non</w:t><w:noBreakHyphen/><w:t>stop </w:t><w:sym w:font="Symbol" w:char="F061"/><w:sym w:font="Wingdings" w:char="2713"/><w:sym w:font="Symbol" w:char="F0B7"/></w:r>'), "<p>Soft\u00ADly non\u2011stop \u03B1\u2713\u2022</p>"],
    ["a nested table's text once, in its cell", `<w:tbl><w:tr><w:tc>${para(run("a"))}</w:tc><w:tc><w:tbl><w:tr><w:tc>${para(run("in1"))}</w:tc><w:tc>${para(run("in2"))}</w:tc></w:tr></w:tbl>${para(run("z"))}</w:tc></w:tr></w:tbl>`, "<table><tbody><tr><td>a</td><td>in1 in2 z</td></tr></tbody></table>"],
    ["a paragraph holding only a text box", para(box("b")), "<p></p><p>b</p>"],
  ])("%s", (_name, body, html) => expect(docxXmlToHtml(docx(body))).toBe(html));

  it.each([["no body", `<w:document ${W}/>`], ["broken XML", "<w:document><w:body><w:p>"], ["empty body", docx("")]])(
    "%s gives the empty page",
    (_name, xml) => expect(docxXmlToHtml(xml)).toBe("<p></p>"),
  );
});

const T = 'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"';
const ods = (rows: string) => `<office:document-content ${T}><office:body><office:spreadsheet><table:table table:name="S">${rows}</table:table></office:spreadsheet></office:body></office:document-content>`;
const cell = (text: string, attrs = "") => `<table:table-cell ${attrs}><text:p>${text}</text:p></table:table-cell>`;
const empty = (attrs = "") => `<table:table-cell ${attrs}/>`;
const row = (cells: string, attrs = "") => `<table:table-row ${attrs}>${cells}</table:table-row>`;

describe("odsXmlToRows", () => {
  it.each([
    ["two cells", row(cell("a") + cell("b")), [["a", "b"]]],
    ["repeated middle cell expands fully", row(cell("a") + cell("r", 'table:number-columns-repeated="3"') + cell("z")), [["a", "r", "r", "r", "z"]]],
    ["trailing repeated empties are dropped", row(cell("a") + empty('table:number-columns-repeated="16000"')), [["a"]]],
    ["repeated rows expand", row(cell("x"), 'table:number-rows-repeated="2"') + row(cell("y")), [["x"], ["x"], ["y"]]],
    ["trailing empty rows are dropped", row(cell("x")) + row(empty('table:number-columns-repeated="1024"'), 'table:number-rows-repeated="1048575"'), [["x"]]],
    ["leading empties keep the origin", row(empty()) + row(empty() + cell("b")), [["", ""], ["", "b"]]],
    ["covered cells keep columns", row(cell("m", 'table:number-columns-spanned="2"') + "<table:covered-table-cell/>" + cell("c")), [["m", "", "c"]]],
    ["spaces, tabs and line breaks", row(cell('a<text:s text:c="3"/>b<text:tab/>c<text:line-break/>d')), [["a   b\tc\nd"]]],
    ["two paragraphs", row('<table:table-cell><text:p>1</text:p><text:p>2</text:p></table:table-cell>'), [["1\n2"]]],
    ["spans keep their text", row(cell('<text:span>in</text:span>side')), [["inside"]]],
    ["rows padded", row(cell("a")) + row(cell("b") + cell("c")), [["a", ""], ["b", "c"]]],
  ])("%s", (_name, rows, expected) => expect(odsXmlToRows(ods(rows))).toEqual(expected));

  it.each([["no table", `<office:document-content ${T}/>`], ["broken XML", "<office:document-content"]])("%s gives one empty cell", (_n, xml) =>
    expect(odsXmlToRows(xml)).toEqual([[""]]),
  );

  it("refuses repeats that would exceed the cell limit", () => {
    const hostile = row(cell("x", 'table:number-columns-repeated="1000000"'), 'table:number-rows-repeated="1000000"');
    expect(() => odsXmlToRows(ods(hostile))).toThrow(/too large to import/);
  });
});

async function zipOf(entries: Record<string, string | Uint8Array>): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, data] of Object.entries(entries)) zip.file(name, data);
  return zip.generateAsync({ type: "uint8array", compression: "DEFLATE" });
}

/** Rewrites the uncompressed size that the local header and the central directory declare for every entry. */
function declareSize(bytes: Uint8Array, size: number): Uint8Array {
  const copy = bytes.slice();
  const view = new DataView(copy.buffer);
  for (let i = 0; i + 4 <= copy.length; i++) {
    const sig = view.getUint32(i, true);
    if (sig === 0x04034b50) view.setUint32(i + 22, size, true);
    if (sig === 0x02014b50) view.setUint32(i + 24, size, true);
  }
  return copy;
}

describe("archives within bounds", () => {
  it("reads an entry and names a missing one", async () => {
    const bytes = await zipOf({ "word/document.xml": "<x/>" });
    await expect(zipEntryText(bytes, "word/document.xml")).resolves.toBe("<x/>");
    await expect(zipEntryText(bytes, "content.xml")).rejects.toThrow("Invalid file: missing content.xml");
  });

  it("passes the library's error for bytes that are no archive", async () => {
    await expect(zipEntryText(new TextEncoder().encode("plain text"), "content.xml")).rejects.toThrow();
  });

  it("refuses a zip bomb by its declared size before inflating anything", async () => {
    const bomb = declareSize(await zipOf({ "content.xml": "<x/>" }), 3_000_000_000);
    await expect(zipEntryText(bomb, "content.xml")).rejects.toThrow(/content\.xml unpacks to more than/);
  });

  it("stops inflating an entry that lies about its size", async () => {
    const liar = declareSize(await zipOf({ "content.xml": new Uint8Array(2 * 1024 * 1024) }), 10);
    const limits = { ...IMPORT_LIMITS, maxEntryBytes: 1024 * 1024 };
    await expect(zipEntryText(liar, "content.xml", limits)).rejects.toThrow(/unpacks to more than 1 MB/);
  });

  it("refuses a file above the size limit", async () => {
    const bytes = await zipOf({ "content.xml": "<x/>" });
    await expect(zipEntryText(bytes, "content.xml", { ...IMPORT_LIMITS, maxFileBytes: 10 })).rejects.toThrow(/too large to import/);
  });
});

function workbookBytes(sheets: Record<string, XLSX.WorkSheet>, bookType: XLSX.BookType = "xlsx"): Uint8Array {
  const book = XLSX.utils.book_new();
  for (const [name, sheet] of Object.entries(sheets)) XLSX.utils.book_append_sheet(book, sheet, name);
  return new Uint8Array(XLSX.write(book, { type: "array", bookType }));
}

/** The workbook with its first worksheet's XML rewritten, as a hostile writer might leave it. */
async function patchSheetXml(bytes: Uint8Array, edit: (xml: string) => string): Promise<Uint8Array> {
  const zip = await JSZip.loadAsync(bytes);
  const name = "xl/worksheets/sheet1.xml";
  zip.file(name, edit(await zip.file(name)!.async("string")));
  return zip.generateAsync({ type: "uint8array", compression: "DEFLATE" });
}

describe("workbookToSheets", () => {
  it("keeps the origin at A1, formulas and sheet order", async () => {
    const budget = XLSX.utils.aoa_to_sheet([[null, null], [null, 1], [null, 2]]);
    budget["B4"] = { t: "n", v: 3, f: "SUM(B2:B3)" };
    budget["!ref"] = "B2:B4";
    exportHost.files.set("/w.xlsx", workbookBytes({ Budget: budget, Plan: XLSX.utils.aoa_to_sheet([["p"]]) }));
    const sheets = await workbookToSheets("/w.xlsx");
    expect(sheets.map((s) => s.name)).toEqual(["Budget", "Plan"]);
    expect(JSON.parse(sheets[0]!.content).rows).toEqual([["", ""], ["", "1"], ["", "2"], ["", "=SUM(B2:B3)"]]);
    expect(sheets[1]!.content).toBe('{"type":"sheet","rows":[["p"]]}');
  });

  it("reads the cells present, not a huge declared range", async () => {
    const bytes = workbookBytes({ S: XLSX.utils.aoa_to_sheet([["x"]]) });
    exportHost.files.set("/huge.xlsx", await patchSheetXml(bytes, (xml) => xml.replace(/<dimension ref="[^"]*"/, '<dimension ref="A1:XFD1048576"')));
    const started = performance.now();
    expect((await workbookToSheets("/huge.xlsx"))[0]!.content).toBe('{"type":"sheet","rows":[["x"]]}');
    expect(performance.now() - started).toBeLessThan(3000);
  });

  it("refuses a sheet whose cells span more than the cell limit", async () => {
    const bytes = workbookBytes({ S: XLSX.utils.aoa_to_sheet([["x"], [null, "far"]]) });
    exportHost.files.set("/far.xlsx", await patchSheetXml(bytes, (xml) => xml.replaceAll('"B2"', '"XFD1048576"')));
    await expect(workbookToSheets("/far.xlsx")).rejects.toThrow(/too large to import/);
  });

  it("refuses a workbook by the declared size of its parts before the library parses it", async () => {
    const bytes = workbookBytes({ S: XLSX.utils.aoa_to_sheet([["x"]]) });
    // Each part declares 1 MB, about 10 MB in all; a parse would read them as truncated, not refuse them.
    exportHost.files.set("/declared.xlsx", declareSize(bytes, 1024 * 1024));
    await expect(workbookToSheets("/declared.xlsx")).rejects.toThrow(/the workbook unpacks to more than 8 MB/);
    // Pictures count only towards the larger sum.
    const zip = await JSZip.loadAsync(bytes);
    zip.file("xl/media/image1.png", new Uint8Array(3 * 1024 * 1024));
    exportHost.files.set("/picture.xlsx", await zip.generateAsync({ type: "uint8array", compression: "DEFLATE" }));
    const limits = { ...IMPORT_LIMITS, maxWorkbookPartsBytes: 1024 * 1024 };
    await expect(workbookToSheets("/picture.xlsx", limits)).resolves.toHaveLength(1);
    await expect(workbookToSheets("/picture.xlsx", { ...limits, maxWorkbookBytes: 2 * 1024 * 1024 })).rejects.toThrow(/too large to import/);
    // A workbook that is no archive is bounded by its own size.
    exportHost.files.set("/big.xls", workbookBytes({ S: XLSX.utils.aoa_to_sheet([["x"]]) }, "biff8"));
    await expect(workbookToSheets("/big.xls", { ...IMPORT_LIMITS, maxWorkbookPartsBytes: 1000 })).rejects.toThrow(/too large to import/);
  });

  it("reads a workbook of 100,000 cells of words and numbers within the bounds", async () => {
    const rows = Array.from({ length: 10_000 }, (_, r) => Array.from({ length: 10 }, (_, c) => (c % 2 === 0 ? r * 10 + c : `lantern ${r} ${c}`)));
    exportHost.files.set("/cells.xlsx", workbookBytes({ Data: XLSX.utils.aoa_to_sheet(rows) }));
    const read = JSON.parse((await workbookToSheets("/cells.xlsx"))[0]!.content).rows as string[][];
    expect([read.length, read[0]!.length, read[9_999]![8], read[9_999]![9]]).toEqual([10_000, 10, "99998", "lantern 9999 9"]);
  }, 30_000);

  it("stops at the row limit and refuses a sheet that reaches it", async () => {
    const rows = (count: number) => Array.from({ length: count }, (_, r) => [r]);
    exportHost.files.set("/tall.xlsx", workbookBytes({ S: XLSX.utils.aoa_to_sheet(rows(25)) }));
    exportHost.files.set("/fits.xlsx", workbookBytes({ S: XLSX.utils.aoa_to_sheet(rows(10)) }));
    const limits = { ...IMPORT_LIMITS, maxSheetCells: 10 };
    const parsed = await readWorkbook(exportHost.files.get("/tall.xlsx") as Uint8Array, limits);
    expect((parsed.Sheets["S"] as { "!data": unknown[] })["!data"]).toHaveLength(11);
    await expect(workbookToSheets("/tall.xlsx", limits)).rejects.toThrow(/more than 10 cells/);
    expect(JSON.parse((await workbookToSheets("/fits.xlsx", limits))[0]!.content).rows).toHaveLength(10);
  });

  it("gives an empty sheet one empty cell and reads XLS", async () => {
    exportHost.files.set("/e.xls", workbookBytes({ Empty: XLSX.utils.aoa_to_sheet([]), Data: XLSX.utils.aoa_to_sheet([["a", 2]]) }, "biff8"));
    const sheets = await workbookToSheets("/e.xls");
    expect(sheets.map((s) => s.content)).toEqual(['{"type":"sheet","rows":[[""]]}', '{"type":"sheet","rows":[["a","2"]]}']);
  });
});

/**
 * A worker that behaves like the window's: messages are cloned across a real message channel, the
 * transferred buffer leaves the sender, and the answer comes from the worker module's own handler.
 */
function channelWorker(log: string[]) {
  return () => {
    const { port1, port2 } = new MessageChannel();
    port2.on("message", (request) => void answerWorkbookRequest(request).then((reply) => port2.postMessage(reply)));
    const worker = {
      onmessage: null as ((event: { data: unknown }) => void) | null,
      onerror: null as unknown,
      postMessage: (message: unknown, transfer: ArrayBuffer[]) => port1.postMessage(message, transfer),
      terminate: () => {
        log.push("terminated");
        port1.close();
        port2.close();
      },
    };
    port1.on("message", (data) => worker.onmessage?.({ data }));
    return worker as unknown as Worker;
  };
}

describe("workbookToSheets in the workbook worker", () => {
  afterEach(() => setWorkbookWorkerFactory("default"));

  it("hands the bytes to the worker and answers with its sheets or its failure", async () => {
    const log: string[] = [];
    setWorkbookWorkerFactory(channelWorker(log));
    const bytes = workbookBytes({ Budget: XLSX.utils.aoa_to_sheet([["a", 1]]), Plan: XLSX.utils.aoa_to_sheet([["=1"]]) });
    exportHost.files.set("/w.xlsx", bytes);
    const sheets = await workbookToSheets("/w.xlsx");
    expect(sheets).toEqual([
      { name: "Budget", content: '{"type":"sheet","rows":[["a","1"]]}' },
      { name: "Plan", content: '{"type":"sheet","rows":[["=1"]]}' },
    ]);
    expect(bytes.byteLength).toBe(0); // handed over, not copied
    exportHost.files.set("/tall.xlsx", workbookBytes({ S: XLSX.utils.aoa_to_sheet([[1], [2], [3]]) }));
    await expect(workbookToSheets("/tall.xlsx", { ...IMPORT_LIMITS, maxSheetCells: 2 })).rejects.toThrow("The spreadsheet is too large to import (more than 2 cells)");
    exportHost.files.set("/junk.xlsx", new Uint8Array([0x50, 0x4b, 3, 4, 9, 9]));
    await expect(workbookToSheets("/junk.xlsx")).rejects.toThrow();
    expect(log).toEqual(["terminated", "terminated", "terminated"]);
  });

  it("reports a worker that fails to start", async () => {
    const failing = () => {
      const worker = { onmessage: null, onerror: null as ((event: unknown) => void) | null, terminate: vi.fn(), postMessage: () => {
        queueMicrotask(() => worker.onerror?.({ message: "", preventDefault: () => {} }));
      } };
      return worker as unknown as Worker;
    };
    setWorkbookWorkerFactory(failing);
    exportHost.files.set("/w.xlsx", workbookBytes({ S: XLSX.utils.aoa_to_sheet([["a"]]) }));
    await expect(workbookToSheets("/w.xlsx")).rejects.toThrow("The workbook could not be read");
  });
});

describe("convertFileToDocument", () => {
  it.each([
    ["/n.txt", "a\n\nb", { content: "<p>a</p><p>b</p>" }],
    ["/N.MD", "# t", { content: "<h1>t</h1>" }],
    ["/p.htm", "<p>x</p><script>y</script>", { content: "<p>x</p>" }],
    ["/r.rtf", "{\\rtf1 a\\par b}", { content: "<p>a<br>b</p>" }],
    ["/s.csv", "a,b\r\n1,2", { content: '{"type":"sheet","rows":[["a","b"],["1","2"]]}', kind: "sheet" }],
  ])("%s", async (path, text, expected) => {
    exportHost.files.set(path, text);
    await expect(convertFileToDocument(path)).resolves.toEqual(expected);
  });

  it("reads DOCX, ODS and XLSX archives", async () => {
    exportHost.files.set("/d.docx", await zipOf({ "word/document.xml": docx(para(run("Hi"))) }));
    exportHost.files.set("/o.ods", await zipOf({ "content.xml": ods(row(cell("c"))) }));
    exportHost.files.set("/x.xlsx", workbookBytes({ A: XLSX.utils.aoa_to_sheet([["first"]]), B: XLSX.utils.aoa_to_sheet([["second"]]) }));
    await expect(convertFileToDocument("/d.docx")).resolves.toEqual({ content: "<p>Hi</p>" });
    await expect(convertFileToDocument("/o.ods")).resolves.toEqual({ content: '{"type":"sheet","rows":[["c"]]}', kind: "sheet" });
    await expect(convertFileToDocument("/x.xlsx")).resolves.toEqual({ content: '{"type":"sheet","rows":[["first"]]}', kind: "sheet" });
  });

  it.each([
    ["/archive.zip", "Unsupported file type: .zip"],
    ["/notes.pdf", "Unsupported file type: .pdf"],
    ["/README", "Unsupported file type: .?"],
    ["/.profile", "Unsupported file type: .?"],
  ])("%s is refused", async (path, text) => {
    await expect(convertFileToDocument(path)).rejects.toThrow(text);
  });

  it("names the missing part of a DOCX or ODS archive", async () => {
    exportHost.files.set("/d.docx", await zipOf({ "other.xml": "<x/>" }));
    exportHost.files.set("/o.ods", await zipOf({ "other.xml": "<x/>" }));
    await expect(convertFileToDocument("/d.docx")).rejects.toThrow("Invalid file: missing word/document.xml");
    await expect(convertFileToDocument("/o.ods")).rejects.toThrow("Invalid file: missing content.xml");
  });

  it("passes on a failed read", async () => {
    await expect(convertFileToDocument("/gone.txt")).rejects.toMatch(/No such file/);
  });
});

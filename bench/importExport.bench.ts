// Import and export at the sizes a long book reaches. Each group carries a reference measured in
// the same run (parsing the same input with DOMParser, or inflating the same archive), so a
// figure reads as a ratio as well as a time. jsdom's DOMParser is slower than the web view's, so
// the absolute times here are on the high side of what the window sees.
import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { bench, describe } from "vitest";
import { compileManuscriptHtml } from "../ui/export/compile";
import { docxXmlToHtml } from "../ui/export/import/docxXml";
import { readWorkbook, workbookSheets } from "../ui/export/import/workbookParse";
import { zipEntryText } from "../ui/export/import/zipEntry";
import { makeExportFile } from "../ui/export/write/pageFile";
import type { ProjectDocument } from "../ui/common/model";

const VOCABULARY = "the a storm night harbour lantern captain whispered against quiet river morning letter silver window old garden".split(" ");

function words(count: number, seed: number): string {
  let x = seed;
  const out: string[] = [];
  for (let i = 0; i < count; i++) {
    x = (x * 1103515245 + 12345) & 0x7fffffff;
    out.push(VOCABULARY[x % VOCABULARY.length]! + (x % 7 === 0 ? String(x % 1000) : ""));
  }
  return out.join(" ");
}

// 1,000 pages of 1,000 words: ten paragraphs of 100 words each, some of them with inline formatting.
const documents = new Map<string, ProjectDocument>();
const ids: string[] = [];
for (let p = 0; p < 1000; p++) {
  const id = `page-${p}`;
  ids.push(id);
  const paragraphs = Array.from({ length: 10 }, (_, k) => {
    const text = words(100, p * 10 + k);
    return k % 3 === 0 ? `<p><strong>${text.slice(0, 20)}</strong>${text.slice(20)}</p>` : `<p>${text}</p>`;
  });
  documents.set(id, { title: `Chapter ${p + 1}`, content: paragraphs.join(""), notes: "" });
}
const manuscript = compileManuscriptHtml(ids, documents);

describe("compile a 1,000-page, 1,000,000-word manuscript", () => {
  bench("reference: DOMParser parse of the compiled HTML", () => {
    new DOMParser().parseFromString(manuscript, "text/html");
  }, { iterations: 3, time: 0 });
  bench("to DOCX", async () => {
    await makeExportFile("docx", "Book — Manuscript", manuscript);
  }, { iterations: 3, time: 0 });
  bench("to HTML", async () => {
    await makeExportFile("html", "Book — Manuscript", manuscript);
  }, { iterations: 3, time: 0 });
  bench("to TXT", async () => {
    await makeExportFile("txt", "Book — Manuscript", manuscript);
  }, { iterations: 3, time: 0 });
});

// A DOCX of about 5 MB: paragraphs of varied words (so the archive compresses like real prose),
// every fourth one a heading or with a bold run.
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const body: string[] = [];
for (let i = 0; i < 60_000; i++) {
  const text = words(60, i);
  if (i % 40 === 0) body.push(`<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>${text.slice(0, 30)}</w:t></w:r></w:p>`);
  else if (i % 4 === 0) body.push(`<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>${text.slice(0, 40)}</w:t></w:r><w:r><w:t xml:space="preserve">${text.slice(40)}</w:t></w:r></w:p>`);
  else body.push(`<w:p><w:r><w:t>${text}</w:t></w:r></w:p>`);
}
const documentXml = `<?xml version="1.0"?><w:document ${W}><w:body>${body.join("")}</w:body></w:document>`;
const docxZip = new JSZip();
docxZip.file("word/document.xml", documentXml);
const docxBytes = await docxZip.generateAsync({ type: "uint8array", compression: "DEFLATE" });
console.log(`DOCX fixture: ${(docxBytes.length / 1024 / 1024).toFixed(1)} MB, document part ${(documentXml.length / 1024 / 1024).toFixed(1)} MB`);

describe("import a 5 MB DOCX", () => {
  bench("reference: inflate the document part", async () => {
    await (await JSZip.loadAsync(docxBytes)).file("word/document.xml")!.async("uint8array");
  }, { iterations: 3, time: 0 });
  bench("import", async () => {
    docxXmlToHtml(await zipEntryText(docxBytes, "word/document.xml"));
  }, { iterations: 3, time: 0 });
});

// 10,000 rows × 10 columns: numbers, words and a formula per row.
const rows = Array.from({ length: 10_000 }, (_, r) =>
  Array.from({ length: 10 }, (_, c) => (c === 9 ? { t: "n", v: r, f: `SUM(A${r + 1}:C${r + 1})` } : c % 2 === 0 ? r * 10 + c : words(2, r * 10 + c))),
);
const sheet = XLSX.utils.aoa_to_sheet(rows);
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, sheet, "Data");
const xlsxBytes = new Uint8Array(XLSX.write(book, { type: "array", bookType: "xlsx" }));

describe("import a 100,000-cell XLSX", () => {
  bench("reference: inflate the workbook's parts", async () => {
    const zip = await JSZip.loadAsync(xlsxBytes);
    await Promise.all(Object.values(zip.files).map((f) => f.async("uint8array")));
  }, { iterations: 3, time: 0 });
  bench("import", async () => {
    workbookSheets(await readWorkbook(xlsxBytes));
  }, { iterations: 3, time: 0 });
});

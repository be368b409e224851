// Rows of cell texts to an OpenDocument spreadsheet with one table "Sheet1"; every cell is text.
import { stripInvalidXmlChars, xmlEscape } from "../textEscapes";

export const ODS_MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet";

export const ODS_MANIFEST_XML = [
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">',
  ` <manifest:file-entry manifest:full-path="/" manifest:media-type="${ODS_MIMETYPE}"/>`,
  ' <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>',
  "</manifest:manifest>",
  "",
].join("\n");

/**
 * A cell's paragraphs: one "text:p" per line, as spreadsheet programs write a multi-line cell, and
 * tabs as the character itself, which they keep (a "text:tab" element in a cell reads back as nothing).
 */
function cellParagraphs(cell: string): string {
  return xmlEscape(stripInvalidXmlChars(cell))
    .split(/\r\n|\r|\n/)
    .map((line) => `<text:p>${line}</text:p>`)
    .join("");
}

function rowLine(row: readonly string[]): string {
  const cells = row
    .map((cell) => `<table:table-cell office:value-type="string">${cellParagraphs(cell)}</table:table-cell>`)
    .join("");
  return `<table:table-row>${cells}</table:table-row>`;
}

export function odsContentXml(rows: readonly (readonly string[])[]): string {
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">',
    "<office:body>",
    "<office:spreadsheet>",
    '<table:table table:name="Sheet1">',
    rows.length === 0 ? "" : rows.map(rowLine).join("\n"),
    "</table:table>",
    "</office:spreadsheet>",
    "</office:body>",
    "</office:document-content>",
    "",
  ].join("\n");
}

export async function buildOdsBytes(rows: readonly (readonly string[])[]): Promise<Uint8Array> {
  const { default: JSZip } = await import("jszip");
  const zip = new JSZip();
  zip.file("mimetype", ODS_MIMETYPE, { compression: "STORE" });
  zip.file("META-INF/manifest.xml", ODS_MANIFEST_XML, { compression: "DEFLATE" });
  zip.file("content.xml", odsContentXml(rows), { compression: "DEFLATE" });
  return zip.generateAsync({ type: "uint8array", mimeType: ODS_MIMETYPE, compression: "DEFLATE" });
}

// The importers' entry: the import lists, the two readers other features share (a file to a page,
// a workbook to its sheets) and the pages an imported file becomes. Loaded on demand.
export { DOCUMENT_IMPORT_EXTENSIONS, SHEET_IMPORT_EXTENSIONS, OPEN_ANYTHING_FILTERS } from "./importLists";
export { convertFileToDocument, type ImportedDocument } from "./import/convertFile";
export { workbookToSheets, type WorkbookSheet } from "./import/workbook";
export { importedPages } from "./import/importedPages";
export { readZipEntry } from "./import/zipEntry";
export { plainTextToHtml } from "./import/plainText";
export { markdownToHtml } from "./import/markdown";
export { sanitizeHtml } from "./import/sanitizeHtml";
export { rtfToText } from "./import/rtf";
export { docxXmlToHtml } from "./import/docxXml";
export { odsXmlToRows } from "./import/odsXml";
export { fileExtension, fileBaseName } from "./fileNames";
export { escapeHtml } from "./textEscapes";

// The importers' entry points that "Create with AI" reads its attachments with. The converters
// live in the export folder and load on the first attachment only; generated pages' markdown is
// read by the importers' own Markdown reader.
import type { ImportedDocument } from "../export/import/convertFile";
import type { WorkbookSheet } from "../export/import/workbook";

export { DOCUMENT_IMPORT_EXTENSIONS, SHEET_IMPORT_EXTENSIONS } from "../projects/openAnyPath";
export { markdownToHtml } from "../export/import/markdown";
export type { ImportedDocument as ConvertedFile, WorkbookSheet };

export async function convertFileToDocument(path: string): Promise<ImportedDocument> {
  return (await import("../export/importers")).convertFileToDocument(path);
}

export async function workbookToSheets(path: string): Promise<WorkbookSheet[]> {
  return (await import("../export/importers")).workbookToSheets(path);
}

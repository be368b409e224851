// The file types the program imports, and the open dialog's filters for "Open File or Project".
import type { DialogFilter } from "../host";

export const DOCUMENT_IMPORT_EXTENSIONS: readonly string[] = ["txt", "md", "html", "htm", "rtf", "docx"];
export const SHEET_IMPORT_EXTENSIONS: readonly string[] = ["csv", "ods", "xlsx", "xls"];

export const OPEN_ANYTHING_FILTERS: DialogFilter[] = [
  { name: "All supported", extensions: ["qlp", ...DOCUMENT_IMPORT_EXTENSIONS, ...SHEET_IMPORT_EXTENSIONS] },
  { name: "Quillary Project", extensions: ["qlp"] },
  { name: "Documents", extensions: [...DOCUMENT_IMPORT_EXTENSIONS] },
  { name: "Spreadsheets", extensions: [...SHEET_IMPORT_EXTENSIONS] },
];

export function isImportExtension(extension: string): boolean {
  return DOCUMENT_IMPORT_EXTENSIONS.includes(extension) || SHEET_IMPORT_EXTENSIONS.includes(extension);
}

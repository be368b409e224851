// Opens whatever path the user hands to the program: a project file or folder, or (later) a file to import.
import type { DialogFilter } from "../host";
import { openProjectPath } from "./openProjectPath";

export const DOCUMENT_IMPORT_EXTENSIONS: readonly string[] = ["txt", "md", "html", "htm", "rtf", "docx"];
export const SHEET_IMPORT_EXTENSIONS: readonly string[] = ["csv", "ods", "xlsx", "xls"];

export const OPEN_ANYTHING_FILTERS: DialogFilter[] = [
  { name: "All supported", extensions: ["qlp", ...DOCUMENT_IMPORT_EXTENSIONS, ...SHEET_IMPORT_EXTENSIONS] },
  { name: "Quillary Project", extensions: ["qlp"] },
  { name: "Documents", extensions: [...DOCUMENT_IMPORT_EXTENSIONS] },
  { name: "Spreadsheets", extensions: [...SHEET_IMPORT_EXTENSIONS] },
];

/** The lower-case extension of the path's last component, "" when it has none. */
export function fileExtension(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? "";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

export function isImportExtension(extension: string): boolean {
  return DOCUMENT_IMPORT_EXTENSIONS.includes(extension) || SHEET_IMPORT_EXTENSIONS.includes(extension);
}

/**
 * Opens a path: true when a project was opened, false when nothing at the path is a project.
 * Documents and sheets cannot be imported yet: they fail with a message saying so, and no store
 * is touched. A project that cannot be read fails with the reader's error.
 */
export async function openAnyPath(path: string): Promise<boolean> {
  const extension = fileExtension(path);
  if (isImportExtension(extension)) {
    throw new Error(`Importing .${extension} files is not available yet`);
  }
  return openProjectPath(path);
}

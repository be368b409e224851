// Opens whatever path the user hands to the program: a project file or folder, or a file to import.
import { openProjectPath } from "../projects/openProjectPath";
import { fileExtension } from "./fileNames";
import { isImportExtension } from "./importLists";
import { openImportedFile } from "./openImportedFile";

export { DOCUMENT_IMPORT_EXTENSIONS, SHEET_IMPORT_EXTENSIONS, OPEN_ANYTHING_FILTERS, isImportExtension } from "./importLists";
export { fileExtension } from "./fileNames";

/**
 * Opens a path: true when a project was opened or a file imported, false when nothing at the path
 * is a project. A document or sheet becomes a new, unsaved project; a failed conversion fails
 * before any store is touched. A project that cannot be read fails with the reader's error.
 */
export async function openAnyPath(path: string): Promise<boolean> {
  if (isImportExtension(fileExtension(path))) {
    await openImportedFile(path);
    return true;
  }
  return openProjectPath(path);
}

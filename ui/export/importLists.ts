// The file types the program imports and the open dialog's filters: one list, kept with the
// opening of any path.
export {
  DOCUMENT_IMPORT_EXTENSIONS,
  SHEET_IMPORT_EXTENSIONS,
  OPEN_ANYTHING_FILTERS,
  isImportExtension,
} from "../projects/openAnyPath";

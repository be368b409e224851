// Opens whatever path the user hands to the program: a project file or folder, or a document or
// sheet to import as a new project. The converters live with the exporter, above this folder: the
// root view plugs them in with `setFileImporter` when its module loads (ui/export/registerImporter.ts).
import type { DialogFilter } from "../host";
import { newId } from "../common/ids";
import type { DocumentKind, DocumentMap, Project, ProjectDocument } from "../common/model";
import { utcDateString } from "../common/dates";
import { openProjectInStores } from "./openProject";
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

/** The last path component without the text from its last "." on, unless that dot is its first character. */
export function fileBaseName(path: string): string {
  const name = path.split(/[\\/]/).pop() ?? "";
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

/** One page an import makes: "imported-main", or "imported-sheet-" and its index for a workbook's sheets. */
export interface ImportedPage {
  id: string;
  /** The page's label and its document's title. */
  title: string;
  content: string;
  /** "sheet" for sheets; absent for the HTML of text imports. */
  kind?: DocumentKind;
}

/** Reads the file at the path (its lower-case extension given) into pages; fails with the converter's message. */
export type FileImporter = (path: string, extension: string) => Promise<ImportedPage[]>;

let importer: FileImporter | null = null;

/** Called once by the importers' module when it loads. */
export function setFileImporter(next: FileImporter | null): void {
  importer = next;
}

/** The new, unsaved project of the mode `document` that the imported pages make. */
export function importedProject(path: string, pages: readonly ImportedPage[]): { project: Project; documents: DocumentMap } {
  const documents = new Map<string, ProjectDocument>();
  for (const page of pages) {
    const doc: ProjectDocument = { title: page.title, content: page.content, notes: "" };
    if (page.kind !== undefined) doc.kind = page.kind;
    documents.set(page.id, doc);
  }
  const project: Project = {
    id: newId(),
    name: fileBaseName(path),
    mode: "document",
    lastModified: utcDateString(),
    tree: pages.map((page) => ({ id: page.id, label: page.title, icon: page.kind === "sheet" ? "Table" : "FileText", depth: 1 })),
  };
  return { project, documents };
}

/**
 * Opens a path: true when a project was opened or a file imported, false when nothing at the path
 * is a project. A file that cannot be imported, and a project that cannot be read, fail with the
 * reader's error before any store is touched.
 */
export async function openAnyPath(path: string): Promise<boolean> {
  const extension = fileExtension(path);
  if (!isImportExtension(extension)) return openProjectPath(path);
  if (!importer) throw new Error("The importers have not been registered");
  const pages = await importer(path, extension);
  if (pages.length === 0) throw new Error("The file holds nothing to import");
  const { project, documents } = importedProject(path, pages);
  openProjectInStores(
    { project, documents, selectedNodeId: pages[0].id, expandedNodeIds: new Set(), metadata: new Map() },
    { chat: "clear", markUnsaved: true },
  );
  return true;
}

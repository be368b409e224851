// The new, unsaved project an imported file becomes: one page, or one page per workbook sheet.
import { utcDateString } from "../../common/dates";
import { newId } from "../../common/ids";
import type { DocumentMap, Project, ProjectDocument } from "../../common/model";
import { fileBaseName, fileExtension } from "../fileNames";
import { convertFileToDocument } from "./convertFile";
import { workbookToSheets } from "./workbook";

export interface ImportedProject {
  project: Project;
  documents: DocumentMap;
  /** The page to select: the first one. */
  firstPageId: string;
}

interface ImportedPage {
  id: string;
  title: string;
  content: string;
  sheet: boolean;
}

async function importedPages(path: string, name: string): Promise<ImportedPage[]> {
  const extension = fileExtension(path);
  if (extension === "xlsx" || extension === "xls") {
    const sheets = await workbookToSheets(path);
    return sheets.map((sheet, index) => ({
      id: `imported-sheet-${index}`,
      title: sheet.name === "" ? `Sheet ${index + 1}` : sheet.name,
      content: sheet.content,
      sheet: true,
    }));
  }
  const imported = await convertFileToDocument(path);
  return [{ id: "imported-main", title: name, content: imported.content, sheet: imported.kind === "sheet" }];
}

/** Reads and converts the file; fails with the converter's error before anything else happens. */
export async function importFileAsProject(path: string): Promise<ImportedProject> {
  const name = fileBaseName(path);
  const pages = await importedPages(path, name);
  const documents = new Map<string, ProjectDocument>();
  for (const page of pages) {
    documents.set(page.id, { title: page.title, content: page.content, notes: "", ...(page.sheet ? { kind: "sheet" as const } : {}) });
  }
  const project: Project = {
    id: newId(),
    name,
    mode: "document",
    lastModified: utcDateString(),
    tree: pages.map((page) => ({ id: page.id, label: page.title, icon: page.sheet ? "Table" : "FileText", depth: 1 })),
  };
  return { project, documents: documents as DocumentMap, firstPageId: pages[0]!.id };
}

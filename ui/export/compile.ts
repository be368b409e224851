// The manuscript: every prose page of the project in page-tree order, each under its title.
import type { DocumentMap, ProjectDocument } from "../common/model";
import { isSheetContent } from "../sheets/sheetContent";
import { escapeHtml } from "./textEscapes";

/** A text page with text: no sheet, no list or other JSON, not empty. */
export function isProsePage(document: ProjectDocument | undefined): document is ProjectDocument {
  if (!document) return false;
  if (document.kind !== undefined && document.kind !== "text") return false;
  const content = document.content;
  if (typeof content !== "string" || content === "" || content === "<p></p>") return false;
  if (isSheetContent(content)) return false;
  return !/^\s*\{/.test(content);
}

export function compileManuscriptHtml(pageIds: readonly string[], documents: DocumentMap): string {
  const parts: string[] = [];
  for (const id of pageIds) {
    const document = documents.get(id);
    if (isProsePage(document)) parts.push(`<h1>${escapeHtml(document.title)}</h1>`, document.content);
  }
  return parts.join("");
}

export function manuscriptTitle(projectName: string): string {
  return `${projectName} \u2014 Manuscript`;
}

// The one rule that decides how a page is shown and treated.
import { isSheetContent } from "../sheets/sheetContent";
import { isCharactersContent } from "../story/characters";
import { isCitationsContent } from "../story/citations";
import type { DocumentKind, ProjectDocument } from "../common/model";

/**
 * The kind of a page's document: a character list, then a citation list, then a
 * sheet, each by its `kind` or by its content; otherwise (and without a document)
 * a text page. The order settles a document whose `kind` and content disagree.
 */
export function getDocumentKind(doc: ProjectDocument | null | undefined): DocumentKind {
  if (!doc) return "text";
  if (doc.kind === "characters" || isCharactersContent(doc.content)) return "characters";
  if (doc.kind === "sources" || isCitationsContent(doc.content)) return "sources";
  if (doc.kind === "sheet" || isSheetContent(doc.content)) return "sheet";
  return "text";
}

// What the AI sees: the selection, the open page in a form fit for it, the whole project's text,
// and the character bible. Plain reads of the stores at the moment of the call; nothing is cached.
import type { Editor } from "@tiptap/react";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import type { DocumentMap, ProjectDocument } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { htmlToText } from "../common/plainText";
import { isSheetContent, parseSheet } from "../sheets/sheetContent";
import { rowsToCsv } from "../sheets/textConversions";
import { isCharactersContent, parseCharacters, type Character } from "../story/characters";
import { isCitationsContent, parseCitations } from "../story/citations";
import { characterProfileLines, citationListText } from "../story/listText";
import { CHARACTER_BIBLE_MAX_CHARS, PROJECT_TEXT_MAX_CHARS } from "./promptTexts";

export interface AIContext {
  text: string;
  isSheet: boolean;
  fromSelection: boolean;
  wholeProject?: boolean;
}

/** The selected text of a live editor, blocks separated by a line feed, leaves (breaks, images) adding nothing. */
export function selectedText(editor: Editor | null): string {
  if (!editor || editor.isDestroyed) return "";
  const { from, to, empty } = editor.state.selection;
  if (empty) return "";
  return editor.state.doc.textBetween(from, to, "\n", () => "");
}

/** The text of a non-sheet page: a character list's bible, a citation list's references, else its plain text. */
function pageText(content: string): string {
  if (isCharactersContent(content)) return buildCharacterBible(parseCharacters(content));
  if (isCitationsContent(content)) return citationListText(parseCitations(content));
  return htmlToText(content);
}

/** The context of a request about the page: the editor's selection when there is one, else the open page. */
export function getAIContext(): AIContext {
  const selection = selectedText(useEditorInstanceStore.getState().editor);
  if (selection !== "") return { text: selection, isSheet: false, fromSelection: true };
  const content = useEditorStore.getState().content;
  if (isSheetContent(content)) return { text: rowsToCsv(parseSheet(content).rows), isSheet: true, fromSelection: false };
  return { text: pageText(content), isSheet: false, fromSelection: false };
}

/** The documents in the map's order. */
function documentsInOrder(documents: DocumentMap): ProjectDocument[] {
  return [...documents.values()];
}

const TRUNCATED_MARK = "\n\u2026(truncated)";

/**
 * Every page with text, in the map's order, as "## title" and its text, pages a blank line apart,
 * cut at 6,000 characters. Sheets and character lists are left out. Conversion stops once the cut
 * is certain, so a huge project costs no more than its first pages.
 */
export function projectText(documents: DocumentMap): string {
  let joined = "";
  for (const doc of documentsInOrder(documents)) {
    if (!doc || typeof doc.content !== "string") continue;
    if (doc.kind === "sheet" || doc.kind === "characters") continue;
    if (isSheetContent(doc.content) || isCharactersContent(doc.content)) continue;
    const text = isCitationsContent(doc.content) ? citationListText(parseCitations(doc.content)) : htmlToText(doc.content);
    if (text.trim() === "") continue;
    joined += `${joined === "" ? "" : "\n\n"}## ${doc.title ?? ""}\n${text}`;
    if (joined.length > PROJECT_TEXT_MAX_CHARS) break;
  }
  return joined.length > PROJECT_TEXT_MAX_CHARS ? joined.slice(0, PROJECT_TEXT_MAX_CHARS) + TRUNCATED_MARK : joined;
}

/** The whole-project text of the open project's document map (as last written back, not the working copy). */
export function getProjectText(): string {
  return projectText(useProjectStore.getState().documents);
}

/** One profile line per named character, cut at 2,500 characters with "…" added. */
export function buildCharacterBible(characters: readonly Character[]): string {
  const bible = characterProfileLines(characters).join("\n");
  return bible.length > CHARACTER_BIBLE_MAX_CHARS ? bible.slice(0, CHARACTER_BIBLE_MAX_CHARS) + "\u2026" : bible;
}

/** Every character of every character list of the map, in map and list order. */
export function documentsCharacterBible(documents: DocumentMap | ReadonlyMap<string, ProjectDocument>): string {
  const all: Character[] = [];
  for (const doc of documentsInOrder(documents)) {
    if (!doc || typeof doc.content !== "string") continue;
    if (doc.kind === "characters" || isCharactersContent(doc.content)) all.push(...parseCharacters(doc.content));
  }
  return buildCharacterBible(all);
}

export function getProjectCharacterBible(): string {
  return documentsCharacterBible(useProjectStore.getState().documents);
}

import { EditorState, Selection } from "@tiptap/pm/state";
import type { Editor } from "@tiptap/react";
import { isSheetContent } from "../sheets/sheetContent";
import { isCharactersContent } from "../story/characters";
import { isCitationsContent } from "../story/citations";

export const EMPTY_PAGE_HTML = "<p></p>";

/** Sheets, character lists and citation lists have views of their own and never enter the text editor. */
export function isStructuredContent(content: string): boolean {
  return isSheetContent(content) || isCharactersContent(content) || isCitationsContent(content);
}

/**
 * Shows `html` in the editor as a fresh page. This is no edit: it raises no "update" event (so the
 * editor store and the save status stay as they are) and the undo history starts empty, so undo
 * can never bring back text of the page shown before.
 */
export function loadPageIntoEditor(editor: Editor, html: string): void {
  if (editor.isDestroyed) return;
  editor.commands.setContent(html, { emitUpdate: false });
  const { doc, plugins, schema } = editor.state;
  editor.view.updateState(EditorState.create({ schema, doc, plugins, selection: Selection.atStart(doc) }));
  // A state swapped in directly reaches no listener; one empty transaction lets the toolbar and the
  // find bar see the new document. It is kept out of the history and raises no "update".
  editor.view.dispatch(editor.state.tr.setMeta("addToHistory", false).setMeta("preventUpdate", true));
  scrollToTop(editor.view.dom);
}

/**
 * A fresh page starts at its top. Replacing the document keeps the scroll position relative to
 * what was on screen before (the editor library does this for edits), which can leave a page just
 * opened scrolled part-way down when the old layout was not the new one.
 */
function scrollToTop(dom: Element): void {
  for (let element: Element | null = dom; element; element = element.parentElement) {
    if (element.scrollTop !== 0) element.scrollTop = 0;
  }
}

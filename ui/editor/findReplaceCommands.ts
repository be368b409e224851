import type { Editor } from "@tiptap/react";
import type { Match } from "./findMatches";
import { replaceRangeWithText } from "./plainText";

/**
 * Selects the match, moves the keyboard focus to the editor and scrolls the match into view, also
 * while the editor is read-only. A read-only editor takes no focus through the editor's own focus
 * command and draws its selection only once the page's selection already lies inside it, so its
 * element gets a tab stop, the focus and a caret at its start first.
 */
export function selectMatch(editor: Editor, match: Match): void {
  if (!editor.isEditable) {
    const dom = editor.view.dom as HTMLElement;
    if (!dom.hasAttribute("tabindex")) dom.setAttribute("tabindex", "0");
    dom.focus({ preventScroll: true });
    const selection = dom.ownerDocument.getSelection();
    if (selection) {
      const caret = dom.ownerDocument.createRange();
      caret.setStart(dom, 0);
      caret.collapse(true);
      selection.removeAllRanges();
      selection.addRange(caret);
    }
  }
  editor.chain().focus().setTextSelection(match).scrollIntoView().run();
}

/** Puts the replacement (as literal text; empty deletes) in place of one match. */
export function replaceMatch(editor: Editor, match: Match, replacement: string): void {
  replaceRangeWithText(editor.chain().focus(), match, replacement).run();
}

/**
 * Replaces every match in one change of the document, so one undo brings them all back. Works from
 * the last match to the first, which keeps the positions of the earlier ones valid.
 */
export function replaceAllMatches(editor: Editor, matches: readonly Match[], replacement: string): void {
  if (matches.length === 0) return;
  let chain = editor.chain().focus();
  for (let i = matches.length - 1; i >= 0; i--) chain = replaceRangeWithText(chain, matches[i], replacement);
  chain.run();
}

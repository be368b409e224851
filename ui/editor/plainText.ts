import { TextSelection } from "@tiptap/pm/state";
import type { ChainedCommands, Editor } from "@tiptap/react";

/**
 * Puts `text` in place of the range as literal text: no markup is parsed. The new text takes the
 * formatting of the text it replaces (or of the position, for an empty range), and the cursor ends
 * after it.
 */
export function replaceRangeWithText(chain: ChainedCommands, range: { from: number; to: number }, text: string): ChainedCommands {
  if (text === "") return chain.deleteRange(range);
  return chain.command(({ tr }) => {
    const $from = tr.doc.resolve(range.from);
    const marks = range.from === range.to ? $from.marks() : $from.marksAcross(tr.doc.resolve(range.to));
    const stepsBefore = tr.steps.length;
    tr.replaceRangeWith(range.from, range.to, tr.doc.type.schema.text(text, marks));
    const end = tr.mapping.slice(stepsBefore).map(range.to);
    tr.setSelection(TextSelection.create(tr.doc, end));
    return true;
  });
}

/**
 * Inserts clipboard text at the selection the way a plain-text paste does: lines become paragraphs
 * and nothing in the text is read as HTML. Runs the editor's own paste handling, so it is one edit.
 */
export function pastePlainText(editor: Editor, text: string): void {
  if (text === "") return;
  editor.commands.focus();
  editor.view.pasteText(text);
}

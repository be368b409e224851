import type { ChainedCommands, Editor } from "@tiptap/react";

/**
 * Puts `text` in place of the range as literal text: no markup is parsed. The new text takes the
 * formatting of the text it replaces (or of the position, for an empty range).
 */
export function replaceRangeWithText(chain: ChainedCommands, range: { from: number; to: number }, text: string): ChainedCommands {
  if (text === "") return chain.deleteRange(range);
  return chain.command(({ tr }) => {
    tr.insertText(text, range.from, range.to);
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

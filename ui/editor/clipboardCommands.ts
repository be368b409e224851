import type { Editor } from "@tiptap/react";
import { pastePlainText } from "./plainText";

/** The part of the web view's clipboard the editor uses: plain text only, never formatting. */
export interface TextClipboard {
  writeText(text: string): Promise<void>;
  readText(): Promise<string>;
}

/** The web view's clipboard, or null where the page has none. */
export function systemClipboard(): TextClipboard | null {
  return typeof navigator !== "undefined" && navigator.clipboard ? navigator.clipboard : null;
}

/** The selected text with one line feed between blocks; "" without a selection. */
export function selectedText(editor: Editor): string {
  const { from, to } = editor.state.selection;
  return from === to ? "" : editor.state.doc.textBetween(from, to, "\n");
}

async function writeSafely(clipboard: TextClipboard | null, text: string): Promise<boolean> {
  if (!clipboard) return false;
  try {
    await clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export function copySelection(editor: Editor, clipboard: TextClipboard | null): Promise<boolean> {
  return writeSafely(clipboard, selectedText(editor));
}

/**
 * Cut: the selection is deleted only once its text is safely on the clipboard, so a refused write
 * loses nothing. If the page changed while the write was pending, the selection is left alone.
 */
export async function cutSelection(editor: Editor, clipboard: TextClipboard | null, isLocked: () => boolean): Promise<boolean> {
  const { from, to } = editor.state.selection;
  if (from === to) return false;
  const docBefore = editor.state.doc;
  const written = await writeSafely(clipboard, docBefore.textBetween(from, to, "\n"));
  if (!written || isLocked() || editor.isDestroyed || editor.state.doc !== docBefore) return false;
  editor.chain().focus().deleteRange({ from, to }).run();
  return true;
}

/** Paste: the clipboard's text goes in at the selection of the moment the read finishes, as text. */
export async function pasteFromClipboard(editor: Editor, clipboard: TextClipboard | null, isLocked: () => boolean): Promise<boolean> {
  if (!clipboard || isLocked()) return false;
  let text: string;
  try {
    text = await clipboard.readText();
  } catch {
    return false;
  }
  if (text === "" || isLocked() || editor.isDestroyed) return false;
  pastePlainText(editor, text);
  return true;
}

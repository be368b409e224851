// What a finished reply can do: go into the page, take the place of the selection or the page,
// become the open sheet's grid, or go to the clipboard. The page is changed only through the
// escaped paragraphs of replyToHtml, and never while the project is locked.
import type { Editor } from "@tiptap/react";
import { systemClipboard } from "../editor/clipboardCommands";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { markEdited } from "../projects/savedState";
import { countContentWords } from "../projects/wordCount";
import { isSheetContent, serializeSheet } from "../sheets/sheetContent";
import { parseCsv } from "../sheets/textConversions";
import { useUIStore } from "../common/uiStore";
import { replyToHtml } from "./replyHtml";

function editableEditor(): Editor | null {
  const editor = useEditorInstanceStore.getState().editor;
  if (!editor || editor.isDestroyed || useUIStore.getState().isLocked) return null;
  return editor;
}

/** Inserts the reply at the editor's selection (a selected range is replaced, as typing would). */
export function insertReply(reply: string): boolean {
  const editor = editableEditor();
  if (!editor) return false;
  return editor.chain().focus().insertContent(replyToHtml(reply)).run();
}

/** Puts the reply in place of the selection, or of the whole page when nothing is selected. */
export function replaceWithReply(reply: string): boolean {
  const editor = editableEditor();
  if (!editor) return false;
  const html = replyToHtml(reply);
  if (editor.state.selection.empty) return editor.chain().focus().setContent(html, { emitUpdate: true }).run();
  return editor.chain().focus().deleteSelection().insertContent(html).run();
}

/** Replaces the open sheet's grid with the reply read as CSV; column widths go back to the default. */
export function applyReplyToSheet(reply: string): boolean {
  if (useUIStore.getState().isLocked || !isSheetContent(useEditorStore.getState().content)) return false;
  const content = serializeSheet(parseCsv(reply));
  const editorStore = useEditorStore.getState();
  editorStore.setContent(content);
  editorStore.setWordCount(countContentWords(content));
  markEdited();
  return true;
}

/** Writes the reply unchanged to the clipboard; a failure is ignored. */
export async function copyReply(reply: string): Promise<void> {
  try {
    await systemClipboard()?.writeText(reply);
  } catch {
    // No clipboard, or access refused: nothing to tell.
  }
}

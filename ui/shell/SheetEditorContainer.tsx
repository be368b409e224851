// The sheet grid wired to the open page: it shows the editor store's content,
// follows the project lock, and each edit replaces the content, sets the word
// count and marks the project unsaved.
import { useCallback } from "react";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import { markEdited } from "../projects/savedState";
import { SheetGrid } from "../sheets/SheetGrid";

export function SheetEditor() {
  const content = useEditorStore((s) => s.content);
  const locked = useUIStore((s) => s.isLocked);
  const onWrite = useCallback((next: string, words: number) => {
    if (useUIStore.getState().isLocked) return;
    const editor = useEditorStore.getState();
    editor.setContent(next);
    editor.setWordCount(words);
    markEdited();
  }, []);
  return <SheetGrid content={content} locked={locked} onWrite={onWrite} />;
}

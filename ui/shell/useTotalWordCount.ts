// The project's word total shown in the top bar.
import { useMemo } from "react";
import { useEditorStore } from "../common/editorStore";
import { useProjectStore } from "../projects/projectStore";
import { sharedStoredWordCounter } from "./wordTotal";

/** Stored pages other than the open one, plus the open page's live count from the editor. */
export function useTotalWordCount(): number {
  const documents = useProjectStore((s) => s.documents);
  const selectedNodeId = useProjectStore((s) => s.selectedNodeId);
  const liveCount = useEditorStore((s) => s.wordCount);
  // A keystroke changes only the live count, so the stored sum is not touched then.
  const stored = useMemo(() => sharedStoredWordCounter(documents, selectedNodeId), [documents, selectedNodeId]);
  return stored + liveCount;
}

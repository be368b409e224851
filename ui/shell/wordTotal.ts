// The project's word total shown in the top bar.
import { useMemo, useRef } from "react";
import type { DocumentMap, ProjectDocument } from "../projects/model";
import { countContentWords } from "../projects/wordCount";
import { useProjectStore } from "../projects/projectStore";
import { useEditorStore } from "../editor/editorStore";

/**
 * Sums the stored pages other than the open one. Counting a page walks its whole
 * text, so each page's count is kept with the content it was computed from and
 * reused until that content changes; pages that left the map are forgotten.
 */
export function createStoredWordCounter(count: (content: string) => number = countContentWords) {
  const cache = new Map<string, { content: string; words: number }>();
  return function sumStoredWords(documents: DocumentMap, excludedId: string | null): number {
    let total = 0;
    const seen = new Set<string>();
    for (const [id, doc] of Object.entries(documents) as [string, ProjectDocument | undefined][]) {
      seen.add(id);
      if (id === excludedId || !doc) continue;
      const content = typeof doc.content === "string" ? doc.content : "";
      let entry = cache.get(id);
      if (!entry || entry.content !== content) {
        entry = { content, words: count(content) };
        cache.set(id, entry);
      }
      total += entry.words;
    }
    for (const id of cache.keys()) if (!seen.has(id)) cache.delete(id);
    return total;
  };
}

/** Stored pages other than the open one, plus the open page's live count from the editor. */
export function useTotalWordCount(): number {
  const documents = useProjectStore((s) => s.documents);
  const selectedNodeId = useProjectStore((s) => s.selectedNodeId);
  const liveCount = useEditorStore((s) => s.wordCount);
  const counter = useRef<ReturnType<typeof createStoredWordCounter> | null>(null);
  counter.current ??= createStoredWordCounter();
  // A keystroke changes only the live count, so the stored sum is not touched then.
  const stored = useMemo(() => counter.current!(documents, selectedNodeId), [documents, selectedNodeId]);
  return stored + liveCount;
}

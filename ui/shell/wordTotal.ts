// The word total's stored part, with each page's count reused while its content stays the same.
import type { DocumentMap, ProjectDocument } from "../common/model";
import { countContentWords } from "../projects/wordCount";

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
    for (const [id, doc] of documents as ReadonlyMap<string, ProjectDocument | undefined>) {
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

/** The page's one counter: the top bar's total and the session's baseline share its per-page counts. */
export const sharedStoredWordCounter = createStoredWordCounter();

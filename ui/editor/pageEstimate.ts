export const WORDS_PER_PAGE = 300;

/** Printed pages at 300 words to the page; an empty page is one page. */
export function estimatePages(wordCount: number): number {
  return Math.max(1, Math.ceil(wordCount / WORDS_PER_PAGE));
}

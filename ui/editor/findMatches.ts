import type { Node as ProseMirrorNode } from "@tiptap/pm/model";

/** A range of editor document positions. */
export interface Match {
  from: number;
  to: number;
}

/**
 * Case-folded copy of a text together with, for every code unit of the folded text, the offset in
 * the original text where the character it came from begins. Lower-casing can change the length of
 * a string ("İ" becomes "i̇", two code units), so offsets found in the folded text must be mapped back.
 */
export interface FoldedText {
  folded: string;
  /** `starts[k]`: original offset of the character that folded code unit k belongs to. */
  starts: number[];
  /** `ends[k]`: original offset just after that character. */
  ends: number[];
}

/** Lower-cases one character at a time, so the query and the text fold the same way. */
export function foldCase(text: string): FoldedText {
  let folded = "";
  const starts: number[] = [];
  const ends: number[] = [];
  let offset = 0;
  for (const ch of text) {
    const lower = ch.toLowerCase();
    const end = offset + ch.length;
    for (let k = 0; k < lower.length; k++) {
      starts.push(offset);
      ends.push(end);
    }
    folded += lower;
    offset = end;
  }
  return { folded, starts, ends };
}

/**
 * Every occurrence of the query in the document, ignoring case, in document order. A match lies
 * inside one text run (one block, one formatting); matches never overlap.
 */
export function findMatches(doc: ProseMirrorNode, query: string): Match[] {
  const needle = foldCase(query).folded;
  if (needle === "") return [];
  const matches: Match[] = [];
  doc.descendants((node, pos) => {
    if (!node.isText || !node.text) return true;
    const { folded, starts, ends } = foldCase(node.text);
    for (let at = folded.indexOf(needle); at !== -1; at = folded.indexOf(needle, at + needle.length)) {
      matches.push({ from: pos + starts[at], to: pos + ends[at + needle.length - 1] });
    }
    return false;
  });
  return matches;
}

/** The current match for a stored index: the index cut down to the last match, or none. */
export function currentMatchIndex(index: number, count: number): number | null {
  if (count === 0) return null;
  return Math.min(Math.max(index, 0), count - 1);
}

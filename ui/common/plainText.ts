// One notion of plain text and one notion of a word: HTML to text, and counting the words of a text.

const BLOCK_TAG_NAMES = ["div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr"];

function blockTagNameAt(html: string, i: number): boolean {
  const first = html[i + 1];
  if (first === "p" || first === "P") return true;
  const two = html.slice(i + 1, i + 3).toLowerCase();
  const three = html.slice(i + 1, i + 4).toLowerCase();
  return BLOCK_TAG_NAMES.includes(two) || BLOCK_TAG_NAMES.includes(three);
}

/**
 * Scans for "<…>" sequences in one linear pass (no backtracking, so a page full
 * of unclosed "<" costs no more than any other page of its length).
 */
function replaceTags(html: string, replacement: (start: number) => string | undefined): string {
  let out = "";
  let copied = 0;
  let close = -2; // cached index of the next ">" at or after the scan position; -1 when none is left
  for (let i = html.indexOf("<"); i !== -1; i = html.indexOf("<", i + 1)) {
    if (close !== -1 && close <= i) close = html.indexOf(">", i + 1);
    if (close === -1) break;
    const text = replacement(i);
    if (text === undefined) continue;
    out += html.slice(copied, i) + text;
    copied = close + 1;
    i = close;
  }
  return copied === 0 ? html : out + html.slice(copied);
}

/**
 * Plain text of an HTML page: block tags become line breaks, other tags vanish,
 * six character references are decoded once, runs of blank lines shrink to one,
 * and white space at both ends is removed.
 */
export function htmlToText(html: string): string {
  if (typeof html !== "string" || html === "") return "";
  let text = replaceTags(html, (i) => (blockTagNameAt(html, i) ? "\n" : undefined));
  const stripped = text;
  text = replaceTags(stripped, (i) => (stripped[i + 1] === ">" ? undefined : ""));
  text = text
    .replaceAll("&nbsp;", " ")
    .replaceAll("&lt;", "<")
    .replaceAll("&gt;", ">")
    .replaceAll("&quot;", '"')
    .replaceAll("&#39;", "'")
    .replaceAll("&amp;", "&");
  return text.replace(/\n{3,}/g, "\n\n").trim();
}

/** White space as JavaScript's own trimming and `\s` know it, by character code. */
export function isWhiteSpaceCode(c: number): boolean {
  return (
    c === 32 ||
    (c >= 9 && c <= 13) ||
    (c >= 0xa0 &&
      (c === 0xa0 ||
        c === 0x1680 ||
        (c >= 0x2000 && c <= 0x200a) ||
        c === 0x2028 ||
        c === 0x2029 ||
        c === 0x202f ||
        c === 0x205f ||
        c === 0x3000 ||
        c === 0xfeff))
  );
}

/** The number of white-space-separated pieces of the text; 0 for blank text. */
export function countWords(text: string): number {
  if (typeof text !== "string") return 0;
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    const space = isWhiteSpaceCode(text.charCodeAt(i));
    if (!space && !inWord) words++;
    inWord = !space;
  }
  return words;
}

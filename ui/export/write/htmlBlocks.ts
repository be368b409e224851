// A page's HTML as the RTF and DOCX writers see it: blocks of formatted runs, and the rows of its
// first table. Both walk the parsed document without recursion, so any nesting depth is safe.
import { htmlToText } from "../../common/plainText";

export type HtmlBlockType = "p" | "h1" | "h2" | "h3" | "blockquote" | "li";

export interface HtmlRun {
  /** A single LF stands for a line break. */
  text: string;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
}

export interface HtmlBlock {
  type: HtmlBlockType;
  runs: HtmlRun[];
  /** For "li": how deep the item's list is nested, from 0. */
  level?: number;
}

interface Flags {
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

const BLOCKS: Record<string, HtmlBlockType> = {
  p: "p", h1: "h1", h2: "h2", h3: "h3", h4: "p", h5: "p", h6: "p", pre: "p", blockquote: "blockquote", li: "li",
};

/** Elements that are part of a line of text, not blocks of their own. */
const INLINE = new Set([
  "a", "abbr", "b", "bdi", "bdo", "br", "cite", "code", "data", "del", "dfn", "em", "font", "i", "img", "ins", "kbd",
  "mark", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup", "time", "u", "var", "wbr",
]);

const tagOf = (node: Node) => (node.nodeType === 1 ? (node as Element).localName.toLowerCase() : "");

function flagsInside(flags: Flags, tag: string): Flags {
  if (tag === "strong" || tag === "b") return { ...flags, bold: true };
  if (tag === "em" || tag === "i") return { ...flags, italic: true };
  if (tag === "u") return { ...flags, underline: true };
  return flags;
}

function run(text: string, flags: Flags): HtmlRun {
  const r: HtmlRun = { text };
  if (flags.bold) r.bold = true;
  if (flags.italic) r.italic = true;
  if (flags.underline) r.underline = true;
  return r;
}

const PLAIN: Flags = { bold: false, italic: false, underline: false };

/**
 * The runs of the nodes from `first` on (siblings and everything inside them). Paragraphs inside
 * a list item or quote are separated by a line break; nested lists are left to `nested`.
 */
function collectRuns(nodes: Node[], nested?: (list: Element) => void): HtmlRun[] {
  const runs: HtmlRun[] = [];
  const stack: { node: Node; flags: Flags }[] = [];
  for (let i = nodes.length - 1; i >= 0; i--) stack.push({ node: nodes[i]!, flags: PLAIN });
  while (stack.length > 0) {
    const { node, flags } = stack.pop()!;
    if (node.nodeType === 3) {
      const text = (node.nodeValue ?? "").replace(/[\r\n]+/g, " ");
      if (text !== "") runs.push(run(text, flags));
      continue;
    }
    if (node.nodeType !== 1) continue;
    const tag = tagOf(node);
    if (tag === "br") {
      runs.push(run("\n", flags));
      continue;
    }
    if (tag === "script" || tag === "style" || tag === "template") continue;
    if (nested && (tag === "ul" || tag === "ol")) {
      nested(node as Element);
      continue;
    }
    const inner = flagsInside(flags, tag);
    const children = Array.from(node.childNodes);
    const breakBefore = !INLINE.has(tag) && runs.length > 0 && runs[runs.length - 1]!.text !== "\n";
    for (let k = children.length - 1; k >= 0; k--) stack.push({ node: children[k]!, flags: inner });
    if (breakBefore && children.length > 0) runs.push(run("\n", flags));
  }
  // Trim white space that only separated the source's lines at the block's ends.
  while (runs.length > 0 && runs[runs.length - 1]!.text.trim() === "" && runs[runs.length - 1]!.text !== "\n") runs.pop();
  while (runs.length > 0 && runs[0]!.text.trim() === "") runs.shift();
  while (runs.length > 0 && runs[runs.length - 1]!.text === "\n") runs.pop();
  return runs;
}

function hasText(runs: HtmlRun[]): boolean {
  return runs.some((r) => r.text.trim() !== "");
}

export function parseHtmlBlocksOfBody(body: Element): HtmlBlock[] {
  const blocks: HtmlBlock[] = [];
  // Each frame walks the children of one container; `level` counts the lists around it.
  const stack: { nodes: Node[]; index: number; level: number; inline: Node[] }[] = [
    { nodes: Array.from(body.childNodes), index: 0, level: -1, inline: [] },
  ];
  const flushInline = (frame: { inline: Node[] }) => {
    if (frame.inline.length === 0) return;
    const runs = collectRuns(frame.inline);
    frame.inline = [];
    if (hasText(runs)) blocks.push({ type: "p", runs });
  };
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    if (frame.index >= frame.nodes.length) {
      flushInline(frame);
      stack.pop();
      continue;
    }
    const node = frame.nodes[frame.index++]!;
    const tag = tagOf(node);
    if (node.nodeType === 3 || INLINE.has(tag)) {
      frame.inline.push(node);
      continue;
    }
    if (node.nodeType !== 1) continue;
    flushInline(frame);
    const element = node as Element;
    if (tag === "table") {
      for (const row of Array.from(element.querySelectorAll("tr"))) {
        const cells = Array.from(row.querySelectorAll("td, th")).map((cell) => (cell.textContent ?? "").trim());
        blocks.push({ type: "p", runs: [{ text: cells.join("\t") }] });
      }
      continue;
    }
    const type = BLOCKS[tag];
    if (type === "li") {
      const nestedLists: Element[] = [];
      const block: HtmlBlock = { type: "li", runs: [], level: Math.max(0, frame.level) };
      blocks.push(block);
      block.runs = collectRuns(Array.from(element.childNodes), (list) => nestedLists.push(list));
      if (nestedLists.length > 0) {
        stack.push({ nodes: nestedLists, index: 0, level: Math.max(0, frame.level), inline: [] });
      }
      continue;
    }
    if (type) {
      blocks.push({ type, runs: collectRuns(Array.from(element.childNodes)) });
      continue;
    }
    if (tag === "script" || tag === "style" || tag === "template" || tag === "head") continue;
    const level = tag === "ul" || tag === "ol" ? frame.level + 1 : frame.level;
    stack.push({ nodes: Array.from(element.childNodes), index: 0, level, inline: [] });
  }
  return blocks;
}

export function parseHtmlBlocks(html: string): HtmlBlock[] {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  if (!body) return [];
  const blocks = parseHtmlBlocksOfBody(body);
  if (blocks.length > 0) return blocks;
  const text = (body.textContent ?? "").trim();
  return text === "" ? [] : [{ type: "p", runs: [{ text }] }];
}

/** The cell texts of every row of the page's first table; one cell of the page's text without one. */
export function htmlTableRows(html: string): string[][] {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const table = doc.querySelector("table");
  if (!table) return [[htmlToText(html)]];
  return Array.from(table.querySelectorAll("tr")).map((row) =>
    Array.from(row.querySelectorAll("td, th")).map((cell) => cell.textContent ?? ""),
  );
}

// HTML to an RTF document: one paragraph per block, bold, italic and underline runs, headings in
// larger bold type, list items led by a bullet. The RTF text is plain ASCII.
import { parseHtmlBlocks, type HtmlBlock } from "./htmlBlocks";

/** Escapes text for RTF: braces and backslashes, LF as "\line", TAB as "\tab", non-ASCII as "\uN?". */
export function rtfEscape(text: string): string {
  let out = "";
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    const code = text.charCodeAt(i);
    if (ch === "\\") out += "\\\\";
    else if (ch === "{") out += "\\{";
    else if (ch === "}") out += "\\}";
    else if (ch === "\n") out += "\\line ";
    else if (ch === "\t") out += "\\tab ";
    else if (code < 0x20) continue; // other control characters have no place in RTF text
    else if (code <= 127) out += ch;
    else out += `\\u${code > 32767 ? code - 65536 : code}?`;
  }
  return out;
}

const SIZES: Record<string, number> = { h1: 40, h2: 32, h3: 28 };

function blockParagraph(block: HtmlBlock, size = SIZES[block.type] ?? 24): string {
  const heading = block.type in SIZES;
  let runs = "";
  for (const r of block.runs) {
    let text = rtfEscape(r.text);
    if (r.underline) text = `{\\ul ${text}}`;
    if (r.italic) text = `{\\i ${text}}`;
    if (r.bold || heading) text = `{\\b ${text}}`;
    runs += text;
  }
  const indent = block.type === "li" && (block.level ?? 0) > 0 ? `\\li${360 * (block.level ?? 0)}` : "";
  const prefix = block.type === "li" ? "\\bullet  " : "";
  return `{\\pard${indent}\\fs${size}\\sa180 ${prefix}${runs}\\par}`;
}

export function blocksToRtf(blocks: readonly HtmlBlock[]): string {
  return `{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Georgia;}}\n${blocks.map((b) => blockParagraph(b)).join("\n")}\n}`;
}

export function htmlToRtf(html: string): string {
  return blocksToRtf(parseHtmlBlocks(html));
}

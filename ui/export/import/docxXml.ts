// The main part of a DOCX file ("word/document.xml") to HTML: paragraphs with three heading
// levels, bold, italic and underline runs, line breaks where they stand, and tables as plain cells.
// Every piece of text is read once and in its place: of alternative content only one branch,
// deleted and moved-away text not at all, content controls as the text they hold, and the
// paragraphs of a text box as paragraphs of their own after the paragraph that anchors it.
import { escapeHtml } from "../textEscapes";
import { windows1252Char } from "./rtf";
import { EMPTY_PAGE } from "./plainText";

/** Elements whose content is not text of the document where they stand. */
const SKIPPED = new Set(["w:pPr", "w:rPr", "w:del", "w:moveFrom", "w:instrText", "w:delText"]);

/** Block-level wrappers whose content stands in their place. */
const BLOCK_WRAPPERS = new Set(["w:sdt", "w:sdtContent", "w:customXml"]);

/** Text boxes inside text boxes inside… are read to this depth. */
const MAX_BOX_DEPTH = 8;

function childElements(parent: Element, name: string): Element[] {
  const found: Element[] = [];
  for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === name) found.push(child);
  }
  return found;
}

/** The branch of alternative content that is read: the first choice, else the fallback. */
function chosenBranch(alternate: Element): Element | undefined {
  return childElements(alternate, "mc:Choice")[0] ?? childElements(alternate, "mc:Fallback")[0];
}

/** The children an element's content is read from, with alternative content resolved. */
function contentChildren(element: Element, depth = 0): Element[] {
  const children: Element[] = [];
  for (let child = element.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === "mc:AlternateContent") {
      const branch = depth < MAX_BOX_DEPTH ? chosenBranch(child) : undefined;
      if (branch) children.push(...contentChildren(branch, depth + 1));
    } else children.push(child);
  }
  return children;
}

/** A toggle property counts unless its value switches it off ("0", "false", "none" for underline). */
function toggleOn(properties: Element, name: string): boolean {
  const element = childElements(properties, name)[0];
  if (!element) return false;
  const value = element.getAttribute("w:val")?.toLowerCase();
  return value !== "0" && value !== "false" && value !== "off" && value !== "none";
}

// The Symbol font's letters are Greek; its codes arrive in the private-use range U+F000–U+F0FF.
const SYMBOL_UPPER = "ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
const SYMBOL_LOWER = "αβχδεφγηιϕκλμνοπθρστυϖωξψζ";

/** The character of a "w:sym": its code, with symbol-font codes read as that font's letters. */
function symbolChar(sym: Element): string {
  const code = Number.parseInt(sym.getAttribute("w:char") ?? "", 16);
  if (!Number.isFinite(code) || code <= 0 || code > 0x10ffff) return "";
  const low = code >= 0xf000 && code <= 0xf0ff ? code - 0xf000 : code;
  if (low !== code || /^symbol$/i.test(sym.getAttribute("w:font") ?? "")) {
    if (low >= 0x41 && low <= 0x5a) return SYMBOL_UPPER[low - 0x41]!;
    if (low >= 0x61 && low <= 0x7a) return SYMBOL_LOWER[low - 0x61]!;
    if (low === 0xb7) return "\u2022";
    if (low < 0x100) return windows1252Char(low);
  }
  return String.fromCodePoint(code);
}

interface Run {
  text: string;
  properties: Element | undefined;
}

/** Collects the text boxes found inside a run's drawing or picture, in order. */
function collectBoxes(element: Element, boxes: Element[]): void {
  const stack: Element[][] = [[element]];
  while (stack.length > 0) {
    const node = stack[stack.length - 1]!.pop();
    if (!node) stack.pop();
    else if (node.tagName === "w:txbxContent") boxes.push(node);
    else stack.push(contentChildren(node).reverse());
  }
}

/** The run's text in order: "w:t" text, tabs, breaks and special characters where they stand. */
function runText(run: Element, boxes: Element[]): string {
  let text = "";
  for (const child of contentChildren(run)) {
    switch (child.tagName) {
      case "w:t":
        text += child.textContent ?? "";
        break;
      case "w:tab":
        text += "\t";
        break;
      case "w:br":
      case "w:cr":
        text += "\n";
        break;
      case "w:softHyphen":
        text += "\u00AD";
        break;
      case "w:noBreakHyphen":
        text += "\u2011";
        break;
      case "w:sym":
        text += symbolChar(child);
        break;
      default:
        if (!SKIPPED.has(child.tagName)) collectBoxes(child, boxes);
    }
  }
  return text;
}

/** The runs of a paragraph in document order (also those in links, fields and controls). */
function paragraphRuns(paragraph: Element, boxes: Element[]): Run[] {
  const runs: Run[] = [];
  const stack: Element[][] = [contentChildren(paragraph).reverse()];
  while (stack.length > 0) {
    const top = stack[stack.length - 1]!;
    const element = top.pop();
    if (!element) {
      stack.pop();
      continue;
    }
    const name = element.tagName;
    if (SKIPPED.has(name)) continue;
    if (name === "w:r") runs.push({ text: runText(element, boxes), properties: childElements(element, "w:rPr")[0] });
    else if (name === "w:txbxContent") boxes.push(element);
    else stack.push(contentChildren(element).reverse());
  }
  return runs;
}

function runHtml({ text, properties }: Run): string {
  if (text === "") return "";
  let html = escapeHtml(text).replaceAll("\n", "<br>");
  if (properties) {
    if (toggleOn(properties, "w:u")) html = `<u>${html}</u>`;
    if (toggleOn(properties, "w:i")) html = `<em>${html}</em>`;
    if (toggleOn(properties, "w:b")) html = `<strong>${html}</strong>`;
  }
  return html;
}

const HEADING_STYLES: Record<string, string> = { heading1: "h1", heading2: "h2", heading3: "h3" };

function paragraphStyle(paragraph: Element): string {
  const properties = childElements(paragraph, "w:pPr")[0];
  const style = properties ? childElements(properties, "w:pStyle")[0] : undefined;
  return style?.getAttribute("w:val")?.toLowerCase() ?? "";
}

/** The block-level elements of a container, with content controls and alternatives unwrapped. */
function blockElements(container: Element): Element[] {
  const blocks: Element[] = [];
  const stack: Element[][] = [contentChildren(container).reverse()];
  while (stack.length > 0) {
    const element = stack[stack.length - 1]!.pop();
    if (!element) {
      stack.pop();
      continue;
    }
    if (BLOCK_WRAPPERS.has(element.tagName)) stack.push(contentChildren(element).reverse());
    else blocks.push(element);
  }
  return blocks;
}

/** The rows of a table, or the cells of a row, also when wrapped in content controls. */
function tableParts(parent: Element, name: string): Element[] {
  return blockElements(parent).filter((element) => element.tagName === name);
}

/** Plain texts of a cell's paragraphs, nested tables and text boxes, each once, in order. */
function cellTexts(container: Element, texts: string[], depth: number): void {
  for (const block of blockElements(container)) {
    if (block.tagName === "w:p") {
      const boxes: Element[] = [];
      texts.push(paragraphRuns(block, boxes).map((run) => run.text).join(""));
      if (depth < MAX_BOX_DEPTH) for (const box of boxes) cellTexts(box, texts, depth + 1);
    } else if (block.tagName === "w:tbl" && depth < MAX_BOX_DEPTH) {
      for (const row of tableParts(block, "w:tr")) for (const cell of tableParts(row, "w:tc")) cellTexts(cell, texts, depth + 1);
    }
  }
}

function tableHtml(table: Element): string {
  let html = "<table><tbody>";
  for (const row of tableParts(table, "w:tr")) {
    html += "<tr>";
    for (const cell of tableParts(row, "w:tc")) {
      const texts: string[] = [];
      cellTexts(cell, texts, 0);
      html += `<td>${escapeHtml(texts.join(" "))}</td>`;
    }
    html += "</tr>";
  }
  return `${html}</tbody></table>`;
}

function readBlocks(container: Element, parts: string[], depth: number): void {
  for (const block of blockElements(container)) {
    if (block.tagName === "w:p") {
      const boxes: Element[] = [];
      const tag = HEADING_STYLES[paragraphStyle(block)] ?? "p";
      parts.push(`<${tag}>${paragraphRuns(block, boxes).map(runHtml).join("")}</${tag}>`);
      if (depth < MAX_BOX_DEPTH) for (const box of boxes) readBlocks(box, parts, depth + 1);
    } else if (block.tagName === "w:tbl") parts.push(tableHtml(block));
  }
}

export function docxXmlToHtml(xml: string): string {
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  const body = doc.getElementsByTagName("w:body")[0];
  if (!body) return EMPTY_PAGE;
  const parts: string[] = [];
  readBlocks(body, parts, 0);
  return parts.length === 0 ? EMPTY_PAGE : parts.join("");
}

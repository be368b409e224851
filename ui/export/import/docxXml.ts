// The main part of a DOCX file ("word/document.xml") to HTML: paragraphs with three heading
// levels, bold, italic and underline runs, line breaks where they stand, and tables as plain cells.
import { escapeHtml } from "../textEscapes";
import { EMPTY_PAGE } from "./plainText";

function childElements(parent: Element, name: string): Element[] {
  const found: Element[] = [];
  for (let child = parent.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === name) found.push(child);
  }
  return found;
}

/** A toggle property counts unless its value switches it off ("0", "false", "none" for underline). */
function toggleOn(properties: Element, name: string): boolean {
  const element = childElements(properties, name)[0];
  if (!element) return false;
  const value = element.getAttribute("w:val")?.toLowerCase();
  return value !== "0" && value !== "false" && value !== "off" && value !== "none";
}

/** The run's text in order: "w:t" text, "w:tab" as TAB, "w:br" and "w:cr" as LF where they stand. */
function runText(run: Element): string {
  let text = "";
  for (let child = run.firstElementChild; child; child = child.nextElementSibling) {
    const name = child.tagName;
    if (name === "w:t") text += child.textContent ?? "";
    else if (name === "w:tab") text += "\t";
    else if (name === "w:br" || name === "w:cr") text += "\n";
  }
  return text;
}

function runHtml(run: Element): string {
  const text = runText(run);
  if (text === "") return "";
  let html = escapeHtml(text).replaceAll("\n", "<br>");
  const properties = childElements(run, "w:rPr")[0];
  if (properties) {
    if (toggleOn(properties, "w:u")) html = `<u>${html}</u>`;
    if (toggleOn(properties, "w:i")) html = `<em>${html}</em>`;
    if (toggleOn(properties, "w:b")) html = `<strong>${html}</strong>`;
  }
  return html;
}

const HEADING_STYLES: Record<string, string> = { heading1: "h1", heading2: "h2", heading3: "h3" };

function paragraphHtml(paragraph: Element): string {
  let runs = "";
  for (const run of Array.from(paragraph.getElementsByTagName("w:r"))) runs += runHtml(run);
  const style = paragraph.getElementsByTagName("w:pStyle")[0]?.getAttribute("w:val")?.toLowerCase() ?? "";
  const tag = HEADING_STYLES[style] ?? "p";
  return `<${tag}>${runs}</${tag}>`;
}

function cellText(cell: Element): string {
  return Array.from(cell.getElementsByTagName("w:p"))
    .map((p) => Array.from(p.getElementsByTagName("w:r")).map(runText).join(""))
    .join(" ");
}

function tableHtml(table: Element): string {
  let html = "<table><tbody>";
  for (const row of Array.from(table.getElementsByTagName("w:tr"))) {
    html += "<tr>";
    for (const cell of Array.from(row.getElementsByTagName("w:tc"))) html += `<td>${escapeHtml(cellText(cell))}</td>`;
    html += "</tr>";
  }
  return `${html}</tbody></table>`;
}

export function docxXmlToHtml(xml: string): string {
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  const body = doc.getElementsByTagName("w:body")[0];
  if (!body) return EMPTY_PAGE;
  const parts: string[] = [];
  for (let child = body.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === "w:p") parts.push(paragraphHtml(child));
    else if (child.tagName === "w:tbl") parts.push(tableHtml(child));
  }
  return parts.length === 0 ? EMPTY_PAGE : parts.join("");
}

// The content part of an ODS file ("content.xml") to the rows of its first table. Repeated cells
// and rows are expanded, but only up to the cell limit and never at the ends: trailing empty
// cells and rows are dropped without being made.
import { IMPORT_LIMITS, sheetTooLarge } from "./limits";

function repeatCount(element: Element, attribute: string): number {
  const value = Number.parseInt(element.getAttribute(attribute) ?? "", 10);
  return Number.isFinite(value) && value > 0 ? value : 1;
}

/** Text of one paragraph: "text:s" as spaces, "text:tab" as TAB, "text:line-break" as LF. */
function paragraphText(paragraph: Element): string {
  let text = "";
  // Depth-first in document order without recursion.
  const stack: (ChildNode | null)[] = [paragraph.firstChild];
  while (stack.length > 0) {
    const node = stack[stack.length - 1]!;
    if (node === null) {
      stack.pop();
      continue;
    }
    stack[stack.length - 1] = node.nextSibling;
    if (node.nodeType === 3 || node.nodeType === 4) {
      text += node.nodeValue ?? "";
    } else if (node.nodeType === 1) {
      const name = (node as Element).tagName;
      if (name === "text:s") text += " ".repeat(Math.min(repeatCount(node as Element, "text:c"), 1000));
      else if (name === "text:tab") text += "\t";
      else if (name === "text:line-break") text += "\n";
      else if (name !== "text:note" && name !== "office:annotation") stack.push(node.firstChild);
    }
  }
  return text;
}

function cellText(cell: Element): string {
  const paragraphs: string[] = [];
  for (let child = cell.firstElementChild; child; child = child.nextElementSibling) {
    if (child.tagName === "text:p" || child.tagName === "text:h") paragraphs.push(paragraphText(child));
  }
  return paragraphs.join("\n");
}

export function odsXmlToRows(xml: string, maxCells: number = IMPORT_LIMITS.maxSheetCells): string[][] {
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  const table = doc.getElementsByTagName("table:table")[0];
  if (!table) return [[""]];
  const rows: string[][] = [];
  let cells = 0;
  let pendingEmptyRows = 0;
  const take = (count: number) => {
    cells += count;
    if (cells > maxCells) throw sheetTooLarge(maxCells);
  };
  for (const rowElement of Array.from(table.getElementsByTagName("table:table-row"))) {
    const row: string[] = [];
    let pendingEmpty = 0;
    for (let cell = rowElement.firstElementChild; cell; cell = cell.nextElementSibling) {
      // Covered cells of merged ranges keep their column, so later cells stay in place.
      if (cell.tagName !== "table:table-cell" && cell.tagName !== "table:covered-table-cell") continue;
      const repeat = repeatCount(cell, "table:number-columns-repeated");
      const text = cell.tagName === "table:table-cell" ? cellText(cell) : "";
      if (text === "") {
        pendingEmpty += repeat;
        continue;
      }
      take(pendingEmpty + repeat);
      for (; pendingEmpty > 0; pendingEmpty--) row.push("");
      for (let k = 0; k < repeat; k++) row.push(text);
    }
    const repeatRows = repeatCount(rowElement, "table:number-rows-repeated");
    if (row.length === 0) {
      pendingEmptyRows += repeatRows;
      continue;
    }
    take(pendingEmptyRows + row.length * (repeatRows - 1));
    for (; pendingEmptyRows > 0; pendingEmptyRows--) rows.push([""]);
    for (let k = 0; k < repeatRows; k++) rows.push(k === 0 ? row : row.slice());
  }
  if (rows.length === 0) return [[""]];
  let width = 1;
  for (const row of rows) width = Math.max(width, row.length);
  if (rows.length * width > maxCells) throw sheetTooLarge(maxCells);
  for (const row of rows) while (row.length < width) row.push("");
  return rows;
}

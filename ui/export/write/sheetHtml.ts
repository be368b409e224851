// A sheet page as an HTML table of its evaluated cells.
import { evaluateSheet } from "../../sheets/evaluateSheet";
import { parseSheet } from "../../sheets/sheetContent";
import { escapeHtml } from "../textEscapes";

export function rowsToHtmlTable(rows: readonly (readonly string[])[]): string {
  let html = "<table>";
  for (const row of rows) html += `<tr>${row.map((cell) => `<td>${escapeHtml(cell)}</td>`).join("")}</tr>`;
  return `${html}</table>`;
}

export function sheetToHtmlTable(content: string): string {
  return rowsToHtmlTable(evaluateSheet(parseSheet(content).rows));
}

// Conversions between a grid and CSV, tab-separated and plain text.
import type { SheetRows } from "./sheetContent";
import { isBlank } from "./sheetText";

function csvCell(cell: string): string {
  return /[",\n\r]/.test(cell) ? `"${cell.replace(/"/g, '""')}"` : cell;
}

/** CSV text: cells joined by ",", rows by CR LF, no line end after the last row. */
export function rowsToCsv(rows: SheetRows): string {
  return rows.map((row) => row.map(csvCell).join(",")).join("\r\n");
}

/** Plain text: each row's non-blank cells joined by " \t", empty rows left out, rows joined by LF. */
export function rowsToText(rows: SheetRows): string {
  const lines: string[] = [];
  for (const row of rows) {
    const line = rowToText(row);
    if (line !== "") lines.push(line);
  }
  return lines.join("\n");
}

/** One row's line of `rowsToText`: its non-blank cells, "" when there are none. */
export function rowToText(row: readonly string[]): string {
  return row.filter((cell) => !isBlank(cell)).join(" \t");
}

function padRows(rows: SheetRows): SheetRows {
  let width = 1;
  for (const row of rows) if (row.length > width) width = row.length;
  for (const row of rows) while (row.length < width) row.push("");
  return rows;
}

/**
 * Reads CSV text, also an AI reply that wraps it in a fence of three backquotes.
 * Always gives at least one row of one cell; an unclosed quote runs to the end.
 */
export function parseCsv(text: string): SheetRows {
  let t = String(text ?? "").trim();
  t = t.replace(/^```[A-Za-z]*\r?\n/, "");
  t = t.replace(/\r?\n```$/, "");
  const rows: SheetRows = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < t.length; i++) {
    const ch = t[i];
    if (quoted) {
      if (ch === '"') {
        if (t[i + 1] === '"') {
          cell += '"';
          i++;
        } else quoted = false;
      } else cell += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") {
      row.push(cell);
      cell = "";
    } else if (ch === "\n" || ch === "\r") {
      if (ch === "\r" && t[i + 1] === "\n") i++;
      row.push(cell);
      rows.push(row);
      row = [];
      cell = "";
    } else cell += ch;
  }
  row.push(cell);
  rows.push(row);
  while (rows.length > 1 && rows[rows.length - 1].every(isBlank)) rows.pop();
  return padRows(rows);
}

/** Reads tab-separated clipboard text; quotation marks have no meaning. */
export function parseTsv(text: string): SheetRows {
  const lines = String(text ?? "").replace(/\r\n?/g, "\n").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return padRows(lines.map((line) => line.split("\t")));
}

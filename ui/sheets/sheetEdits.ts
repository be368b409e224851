// The edits of the sheet grid as pure functions: each takes the parsed sheet and
// gives the rows and width list to write. Nothing here is mutated in place.
import { clampColumnWidth, DEFAULT_COLUMN_WIDTH, type SheetContent, type SheetRows } from "./sheetContent";
import { parseTsv } from "./textConversions";

/** What one edit writes: the new rows and the width list (absent when the sheet stores none). */
export interface SheetWrite {
  rows: SheetRows;
  colWidths?: number[];
}

export function columnCount(rows: SheetRows): number {
  return rows[0]?.length ?? 0;
}

/** The width of every column: its stored entry, or the default. */
export function currentWidths(sheet: SheetContent): number[] {
  return Array.from({ length: columnCount(sheet.rows) }, (_, i) => sheet.colWidths?.[i] ?? DEFAULT_COLUMN_WIDTH);
}

/** One cell replaced; every other row keeps its identity. */
export function setCell(sheet: SheetContent, row: number, col: number, text: string): SheetWrite {
  const rows = sheet.rows.slice();
  const cells = rows[row].slice();
  cells[col] = text;
  rows[row] = cells;
  return { rows, colWidths: sheet.colWidths };
}

/** True when pasted text is a block for the grid rather than text for the field. */
export function isBlockPaste(text: string): boolean {
  return /[\t\r\n]/.test(text);
}

/**
 * A tab-separated block written from (row, col) on, the grid grown with empty
 * cells where the block reaches past it. Block cells are written as they stand:
 * nothing trimmed, an empty block cell empties its target.
 */
export function pasteBlock(sheet: SheetContent, row: number, col: number, text: string): SheetWrite {
  const block = parseTsv(text);
  const height = Math.max(sheet.rows.length, row + block.length);
  const width = Math.max(columnCount(sheet.rows), col + block[0].length);
  const rows: SheetRows = [];
  for (let r = 0; r < height; r++) {
    const source = sheet.rows[r];
    const blockRow = block[r - row];
    if (source && source.length === width && !blockRow) {
      rows.push(source);
      continue;
    }
    const cells = source ? source.slice() : [];
    while (cells.length < width) cells.push("");
    if (blockRow) for (let j = 0; j < blockRow.length; j++) cells[col + j] = blockRow[j];
    rows.push(cells);
  }
  return { rows, colWidths: sheet.colWidths };
}

export function addRow(sheet: SheetContent): SheetWrite {
  return { rows: [...sheet.rows, Array.from({ length: columnCount(sheet.rows) }, () => "")], colWidths: sheet.colWidths };
}

/** Drops the last row; a sheet of one row stays as it is. */
export function removeRow(sheet: SheetContent): SheetWrite {
  const rows = sheet.rows.length > 1 ? sheet.rows.slice(0, -1) : sheet.rows;
  return { rows, colWidths: sheet.colWidths };
}

/** Appends an empty column; a stored width list stays one entry short, so the new column shows the default width. */
export function addColumn(sheet: SheetContent): SheetWrite {
  return { rows: sheet.rows.map((cells) => [...cells, ""]), colWidths: sheet.colWidths };
}

/** Drops the last column and its width; a sheet of one column stays as it is. */
export function removeColumn(sheet: SheetContent): SheetWrite {
  if (columnCount(sheet.rows) <= 1) return { rows: sheet.rows, colWidths: sheet.colWidths };
  return { rows: sheet.rows.map((cells) => cells.slice(0, -1)), colWidths: sheet.colWidths?.slice(0, -1) };
}

/** The widths during a drag of column `col`'s border by `dx` pixels from the start widths. */
export function draggedWidths(start: readonly number[], col: number, dx: number): number[] {
  const widths = start.slice();
  widths[col] = clampColumnWidth(start[col] + dx);
  return widths;
}

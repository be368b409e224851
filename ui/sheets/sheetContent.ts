// The stored form of a sheet page and its JSON reading and writing.
import { numericTextValue, shortestNumberText } from "./sheetText";

export const DEFAULT_SHEET_ROWS = 8;
export const DEFAULT_SHEET_COLS = 5;
export const MIN_COLUMN_WIDTH = 60;
export const MAX_COLUMN_WIDTH = 600;
export const DEFAULT_COLUMN_WIDTH = 96;

/** A grid: rows from the top, each a list of cell texts from column A rightwards. */
export type SheetRows = string[][];

export interface SheetContent {
  type: "sheet";
  rows: SheetRows;
  colWidths?: number[];
}

/** Limits a width to 60..600 pixels without rounding. */
export function clampColumnWidth(width: number): number {
  return Math.min(Math.max(MIN_COLUMN_WIDTH, width), MAX_COLUMN_WIDTH);
}

/** A new sheet of empty cells, without column widths. */
export function createSheet(rows: number = DEFAULT_SHEET_ROWS, cols: number = DEFAULT_SHEET_COLS): SheetContent {
  return { type: "sheet", rows: Array.from({ length: rows }, () => Array.from({ length: cols }, () => "")) };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads JSON text whose first non-blank character is "{", or undefined. Never throws. */
export function readTaggedJson(content: unknown): Record<string, unknown> | undefined {
  if (typeof content !== "string") return undefined;
  // Cheap first-character test so HTML and empty pages are never parsed.
  if (!content.trimStart().startsWith("{")) return undefined;
  try {
    const value: unknown = JSON.parse(content);
    return isRecord(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

/** The last text `isSheetContent` read and its answer: the open page's content is asked about often. */
let lastSheetCheck: { content: string; isSheet: boolean } | null = null;

/** True when the text, after leading white space, is a JSON object whose `type` is "sheet". */
export function isSheetContent(content: string): boolean {
  if (lastSheetCheck?.content === content) return lastSheetCheck.isSheet;
  const value = readTaggedJson(content);
  const isSheet = value?.type === "sheet";
  if (typeof content === "string") lastSheetCheck = { content, isSheet };
  // A sheet is usually read right after it was recognised: the reading starts from this value.
  if (value && isSheet) lastSheetJson = { content, value: new WeakRef(value) };
  return isSheet;
}

/** The JSON value of the last text `isSheetContent` found a sheet, while anyone holds it. */
let lastSheetJson: { content: string; value: WeakRef<Record<string, unknown>> } | null = null;

/** The JSON value of the text: the one `isSheetContent` read when it is still held, never changed here. */
function sheetJson(content: string): unknown {
  if (lastSheetJson?.content === content) {
    const kept = lastSheetJson.value.deref();
    if (kept) return kept;
  }
  return JSON.parse(content);
}

function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number") return shortestNumberText(value);
  if (typeof value === "boolean") return value ? "true" : "false";
  if (Array.isArray(value)) return value.map(cellText).join(",");
  return "[object Object]";
}

function columnWidth(value: unknown): number {
  let n: number | undefined;
  if (typeof value === "number") n = value;
  else if (typeof value === "string") n = numericTextValue(value);
  return n !== undefined && Number.isFinite(n) ? clampColumnWidth(n) : DEFAULT_COLUMN_WIDTH;
}

/** The last text `parseSheet` read and its sheet while anyone still holds that sheet. */
let lastParsed: { content: string; sheet: WeakRef<SheetContent> } | null = null;

/**
 * Reads a stored sheet into a rectangular grid of at least one cell. Anything that
 * is not a sheet gives the new 8 × 5 sheet; never throws. Readers of the same text
 * share one sheet while it is held (opening a large sheet reads it once for its
 * word count and its grid), so no reader changes what it is given.
 */
export function parseSheet(content: string): SheetContent {
  if (lastParsed?.content === content) {
    const kept = lastParsed.sheet.deref();
    if (kept) return kept;
  }
  const sheet = readSheet(content);
  lastParsed = { content, sheet: new WeakRef(sheet) };
  return sheet;
}

function readSheet(content: string): SheetContent {
  try {
    const value: unknown = sheetJson(content);
    if (!isRecord(value) || value.type !== "sheet" || !Array.isArray(value.rows)) return createSheet();
    const stored = value.rows as unknown[];
    let width = 1;
    for (const row of stored) if (Array.isArray(row) && row.length > width) width = row.length;
    // The parsed rows are arrays nothing outside this module holds: a row of texts as wide as the
    // grid is kept as it is, so a large sheet is not held twice while it is read.
    let rows: SheetRows = stored.map((row) => {
      if (Array.isArray(row) && row.length === width && row.every((cell) => typeof cell === "string")) return row as string[];
      const cells = Array.isArray(row) ? row.map(cellText) : [];
      while (cells.length < width) cells.push("");
      return cells;
    });
    if (rows.length === 0) rows = createSheet().rows;
    const sheet: SheetContent = { type: "sheet", rows };
    if (Array.isArray(value.colWidths)) {
      const stored = value.colWidths as unknown[];
      sheet.colWidths = Array.from({ length: rows[0].length }, (_, i) => columnWidth(stored[i]));
    }
    return sheet;
  } catch {
    return createSheet();
  }
}

/** The stored text of a grid, with "colWidths" last and only when widths are given. */
export function serializeSheet(rows: SheetRows, colWidths?: number[]): string {
  const content: SheetContent = { type: "sheet", rows };
  if (colWidths) content.colWidths = colWidths;
  return JSON.stringify(content);
}

/** Each grid row's JSON, by the row: rows the grid edits are never changed in place. */
const ROW_JSON = new WeakMap<readonly string[], string>();

/**
 * `serializeSheet` for rows that are never changed in place once written: each
 * row's JSON is kept with the row, so an edit of one cell writes one row anew.
 */
export function serializeGridRows(rows: SheetRows, colWidths?: number[]): string {
  const parts: string[] = [];
  for (const row of rows) {
    let json = Array.isArray(row) ? ROW_JSON.get(row) : undefined;
    if (json === undefined) {
      json = JSON.stringify(row) ?? "null";
      if (Array.isArray(row)) ROW_JSON.set(row, json);
    }
    parts.push(json);
  }
  const widths = colWidths ? `,"colWidths":${JSON.stringify(colWidths)}` : "";
  return `{"type":"sheet","rows":[${parts.join(",")}]${widths}}`;
}

/** Bijective base-26 column label: 0 is "A", 25 "Z", 26 "AA". */
export function columnLetters(index: number): string {
  let text = "";
  let n = Math.floor(index);
  while (n >= 0) {
    text = String.fromCharCode(65 + (n % 26)) + text;
    n = Math.floor(n / 26) - 1;
  }
  return text;
}

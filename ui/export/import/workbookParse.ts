// Workbook bytes (XLSX, XLS and what else the workbook library recognises) to sheets, one per
// worksheet. Runs in the workbook worker; it touches no host service and no page state.
import type { CellObject, WorkBook, WorkSheet } from "@e965/xlsx";
import { serializeSheet } from "../../sheets/sheetContent";
import { IMPORT_LIMITS, checkWorkbookSize, sheetTooLarge, type ImportLimits } from "./limits";

export interface WorkbookSheet {
  name: string;
  content: string;
}

function cellText(cell: CellObject | undefined): string {
  if (!cell) return "";
  if (typeof cell.f === "string" && cell.f !== "") return `=${cell.f}`;
  if (typeof cell.w === "string") return cell.w;
  return cell.v === undefined || cell.v === null ? "" : String(cell.v);
}

/**
 * The rows of a dense worksheet from A1 to the last cell present, whatever range the file
 * declares, so references keep pointing at their cells and a huge declared range costs nothing.
 */
export function worksheetRows(sheet: WorkSheet, maxCells: number = IMPORT_LIMITS.maxSheetCells): string[][] {
  const data = (sheet as { "!data"?: (CellObject | undefined)[][] })["!data"];
  if (!Array.isArray(data)) return [[""]];
  let lastRow = -1;
  let lastCol = -1;
  data.forEach((row, r) => {
    if (!Array.isArray(row)) return;
    row.forEach((cell, c) => {
      if (cellText(cell) === "") return;
      if (r > lastRow) lastRow = r;
      if (c > lastCol) lastCol = c;
    });
  });
  if (lastRow < 0) return [[""]];
  if ((lastRow + 1) * (lastCol + 1) > maxCells) throw sheetTooLarge(maxCells);
  const rows: string[][] = [];
  for (let r = 0; r <= lastRow; r++) {
    const source = data[r];
    const row: string[] = new Array(lastCol + 1);
    for (let c = 0; c <= lastCol; c++) row[c] = cellText(Array.isArray(source) ? source[c] : undefined);
    rows.push(row);
  }
  return rows;
}

/** Opens workbook bytes after the size checks; the library recognises the format from the bytes. */
export async function readWorkbook(bytes: Uint8Array, limits: ImportLimits = IMPORT_LIMITS): Promise<WorkBook> {
  checkWorkbookSize(bytes, limits);
  const XLSX = await import("@e965/xlsx");
  // The declared dimension is ignored: the range comes from the cells present. Rows past the cell
  // limit never become cells; a sheet that reaches them is refused by `worksheetRows`.
  return XLSX.read(bytes, { type: "array", cellFormula: true, dense: true, nodim: true, sheetRows: limits.maxSheetCells + 1 });
}

export function workbookSheets(workbook: WorkBook, limits: ImportLimits = IMPORT_LIMITS): WorkbookSheet[] {
  if (workbook.SheetNames.length === 0) throw new Error("The workbook contains no sheets");
  return workbook.SheetNames.map((name) => {
    const sheet = workbook.Sheets[name];
    return { name, content: serializeSheet(sheet ? worksheetRows(sheet, limits.maxSheetCells) : [[""]]) };
  });
}

export async function parseWorkbookBytes(bytes: Uint8Array, limits: ImportLimits = IMPORT_LIMITS): Promise<WorkbookSheet[]> {
  return workbookSheets(await readWorkbook(bytes, limits), limits);
}

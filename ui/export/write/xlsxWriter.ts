// Rows to an XLSX workbook with one sheet "Sheet1": numbers as number cells, formulas the sheet
// evaluator reads as formula cells beside their computed values, everything else as text.
import { evaluateSheet, isFormula } from "../../sheets/evaluateSheet";
import { FormulaError } from "../../sheets/formulaErrors";
import { FormulaParser, type FormulaContext } from "../../sheets/formulaParser";
import { isBlank, numericTextValue } from "../../sheets/sheetText";
import { stripInvalidXmlChars } from "../textEscapes";

/**
 * A cell value: a finite number when the text reads as one, else the text with every line break
 * as LF (a CR would be written as an escape that not every reader decodes).
 */
function cellValue(text: string): number | string {
  const value = isBlank(text) ? undefined : numericTextValue(text);
  return value !== undefined && Number.isFinite(value) ? value : stripInvalidXmlChars(text).replace(/\r\n?/g, "\n");
}

/**
 * True when the sheet evaluator reads the formula with every cell taken as 0: a formula that
 * fails only for its values (a division by zero) counts, one it cannot read ("=1+", an unknown
 * function) does not, since another program would reject the file over it.
 */
export function isReadableFormula(text: string): boolean {
  // A one-cell sheet keeps ranges small; a reference beyond it fails with its own code, which
  // still means the formula was read.
  const context: FormulaContext = { getCell: () => 0, rowCount: 1, columnCount: 1 };
  try {
    new FormulaParser(text.slice(1), context).compile().run(context);
    return true;
  } catch (error) {
    return error instanceof FormulaError && error.code !== "#VALUE!" && error.code !== "#NAME?";
  }
}

export async function buildXlsxBytes(rows: readonly (readonly string[])[]): Promise<Uint8Array> {
  const XLSX = await import("@e965/xlsx");
  const stored = rows.map((row) => [...row]);
  const evaluated = evaluateSheet(stored);
  const values = evaluated.map((row) => row.map(cellValue));
  const sheet = XLSX.utils.aoa_to_sheet(values);
  stored.forEach((row, r) =>
    row.forEach((text, c) => {
      // A formula our evaluator could not read stays out: the other program would reject the file.
      if (!isFormula(text) || !isReadableFormula(text)) return;
      const address = XLSX.utils.encode_cell({ r, c });
      const cell = sheet[address] ?? (sheet[address] = { t: "s", v: "" });
      cell.f = stripInvalidXmlChars(text.slice(1));
    }),
  );
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, sheet, "Sheet1");
  const written: ArrayBuffer = XLSX.write(book, { type: "array", bookType: "xlsx" });
  return new Uint8Array(written);
}

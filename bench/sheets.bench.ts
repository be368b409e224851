import { bench, describe } from "vitest";
import { evaluateSheet as onePassEvaluate } from "../ui/testing/onePassFormulas/evaluateSheet";
import { evaluateSheet } from "../ui/sheets/evaluateSheet";
import { recalculateSheet } from "../ui/sheets/recalculateSheet";
import { columnLetters } from "../ui/sheets/sheetContent";

// 200 rows × 50 columns, every cell a formula: column A counts down the rows,
// each other cell reads its left and upper neighbours, and every tenth column
// sums a short range of the row above.
function buildSheet(rows: number, cols: number, variant = ""): string[][] {
  return Array.from({ length: rows }, (_, r) =>
    Array.from({ length: cols }, (_, c) => {
      if (c === 0) return r === 0 ? `=1${variant}` : `=A${r}+1`;
      const left = `${columnLetters(c - 1)}${r + 1}`;
      if (r === 0) return `=${left}*2`;
      const up = `${columnLetters(c)}${r}`;
      if (c % 10 === 0) return `=SUM(${columnLetters(c - 5)}${r}:${columnLetters(c - 1)}${r})/5+ROUND(${left},2)`;
      return `=IF(${up}>${left},${up}-${left},${left}-${up})+${left}/3${variant}`;
    }),
  );
}

const grid = buildSheet(200, 50);
// The same formulas with rows and columns mirrored, so most references point
// down and right: the first cells evaluated depend on long chains.
const reversed = grid.map((row) => [...row]).reverse().map((row) => row.reverse());
// Compiled formulas are kept between evaluations; a sheet whose every formula
// text is new measures the first evaluation after opening a page.
let fresh = 0;
const freshGrid = () => buildSheet(200, 50, `+${++fresh}*0`);

// The sheet the grid types into: A1 a plain number that every formula reads.
const typed = grid.map((row) => [...row]);
typed[0][0] = "1";
let typedResult = recalculateSheet(null, typed);
let keys = 0;
/** One keystroke in A1: the sheet computed again from the last evaluation. */
function typeIntoA1(): void {
  const rows = typed.slice();
  rows[0] = typed[0].slice();
  rows[0][0] = String(++keys % 10);
  typedResult = recalculateSheet(typedResult, rows);
}
const suffixSums = Array.from({ length: 4000 }, (_, i) => [String(i + 1), `=SUM(A${i + 1}:A4000)`]);
const longText = [["ab".repeat(16383) + "c"], ...Array.from({ length: 4000 }, () => ["=UPPER($A$1)"])];

describe("evaluateSheet", () => {
  bench("keystroke in A1 of the 200 × 50 sheet (all 10,000 formulas change), from the last evaluation", () => {
    typeIntoA1();
  });
  bench("4,000 sums of every cell below =SUM(An:A4000)", () => {
    evaluateSheet(suffixSums);
  });
  bench("reference: the one-pass evaluator on the same 4,000 sums", () => {
    onePassEvaluate(suffixSums);
  });
  bench("4,000 =UPPER($A$1) over a 32,767-character text (ends at the sheet's text limit)", () => {
    evaluateSheet(longText);
  });
  bench("200 × 50 formulas referencing each other", () => {
    evaluateSheet(grid);
  });
  bench("reference: the one-pass evaluator on the same sheet", () => {
    onePassEvaluate(grid);
  });
  bench("200 × 50 formulas, every formula text new (first evaluation)", () => {
    evaluateSheet(freshGrid());
  });
  bench("reference: building that sheet alone", () => {
    freshGrid();
  });
  bench("20,000-cell reference chain", () => {
    evaluateSheet(Array.from({ length: 20000 }, (_, i) => [i === 19999 ? "1" : `=A${i + 2}+1`]));
  });
  bench("200 × 50 formulas, grid mirrored (references point forward)", () => {
    evaluateSheet(reversed);
  });
  bench("8,000 running sums =SUM(A$1:An)", () => {
    evaluateSheet(Array.from({ length: 8000 }, (_, i) => [String(i + 1), `=SUM(A$1:A${i + 1})`]));
  });
  bench("8,000 sums of every cell below =SUM(An:A8000)", () => {
    evaluateSheet(Array.from({ length: 8000 }, (_, i) => [String(i + 1), `=SUM(A${i + 1}:A8000)`]));
  });
  bench("doubling chain =A1&A1 … over 31 cells (ends at the text cap)", () => {
    evaluateSheet(Array.from({ length: 32 }, (_, i) => [i === 0 ? "xy" : `=A${i}&A${i}`]));
  });
});

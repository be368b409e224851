import { bench, describe } from "vitest";
import { evaluateSheet } from "../ui/sheets/evaluateSheet";
import { columnLetters } from "../ui/sheets/sheetContent";

// 200 rows × 50 columns, every cell a formula: column A counts down the rows,
// each other cell reads its left and upper neighbours, and every tenth column
// sums a short range of the row above.
function buildSheet(rows: number, cols: number): string[][] {
  return Array.from({ length: rows }, (_, r) =>
    Array.from({ length: cols }, (_, c) => {
      if (c === 0) return r === 0 ? "=1" : `=A${r}+1`;
      const left = `${columnLetters(c - 1)}${r + 1}`;
      if (r === 0) return `=${left}*2`;
      const up = `${columnLetters(c)}${r}`;
      if (c % 10 === 0) return `=SUM(${columnLetters(c - 5)}${r}:${columnLetters(c - 1)}${r})/5+ROUND(${left},2)`;
      return `=IF(${up}>${left},${up}-${left},${left}-${up})+${left}/3`;
    }),
  );
}

const grid = buildSheet(200, 50);
// The same formulas with rows and columns mirrored, so most references point
// down and right: the first cells evaluated depend on long chains.
const reversed = grid.map((row) => [...row]).reverse().map((row) => row.reverse());

describe("evaluateSheet", () => {
  bench("200 × 50 formulas referencing each other", () => {
    evaluateSheet(grid);
  });
  bench("20,000-cell reference chain", () => {
    evaluateSheet(Array.from({ length: 20000 }, (_, i) => [i === 19999 ? "1" : `=A${i + 2}+1`]));
  });
  bench("200 × 50 formulas, grid mirrored (references point forward)", () => {
    evaluateSheet(reversed);
  });
});

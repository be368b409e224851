// The word count of a sheet's computed grid, taken cell by cell.
import { countWords } from "../common/plainText";
import { isFormula, SheetEvaluation } from "./evaluateSheet";
import { parseSheet, type SheetRows } from "./sheetContent";
import { isBlank } from "./sheetText";

/**
 * The words of the plain text of the sheet's display grid (`rowsToText` of `evaluateSheet`):
 * its separators are white space, so the words are those of each non-blank cell, and neither the
 * display grid nor the text of a large sheet is made.
 */
export function countSheetWords(rows: SheetRows): number {
  if (!Array.isArray(rows)) return 0;
  const evaluation = new SheetEvaluation(rows);
  let words = 0;
  // Row by row from the top, the order the display grid is computed in.
  for (let row = 0; row < rows.length; row++) {
    const cells = rows[row];
    if (!Array.isArray(cells)) continue;
    for (let col = 0; col < cells.length; col++) {
      const text = cells[col];
      const shown = isFormula(text) ? evaluation.display(col, row) : text;
      if (!isBlank(shown)) words += countWords(shown);
    }
  }
  return words;
}

/** The last stored text counted and its words: opening a page counts it for the page and the total. */
let lastCounted: { content: string; words: number } | null = null;

/** `countSheetWords` of a stored sheet's rows, the last text's count reused. */
export function countStoredSheetWords(content: string): number {
  if (lastCounted?.content === content) return lastCounted.words;
  const words = countSheetWords(parseSheet(content).rows);
  lastCounted = { content, words };
  return words;
}

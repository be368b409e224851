// Evaluation of a sheet after an edit, reusing the evaluation before it: only the
// changed cells and the formulas that read them, directly or through other
// formulas, are computed again. The outcome is always that of `evaluateSheet`.
import { compileFormula, type CompiledFormula } from "./formulaParser";
import type { FormulaValue } from "./formulaValues";
import { displayGrid, isFormula, SheetEvaluation } from "./evaluateSheet";
import type { SheetRows } from "./sheetContent";

/** One evaluated sheet, kept so the next edit can start from it. */
export interface SheetResult {
  rows: SheetRows;
  /** The display grid, as `evaluateSheet` gives it. */
  shown: SheetRows;
  /** Set when the values may be reused: no reference circle, and no formula failed for the sheet's text limit. */
  reusable: boolean;
  values: (FormulaValue | undefined)[];
  errors: Map<number, unknown>;
  /** Every formula cell, each after the formulas it reads. */
  settled: number[];
  /** Set when only part of the sheet was computed again. */
  partial: boolean;
  /** The length of the texts the formulas made, in all. */
  textTotal: number;
  /** Each formula cell's compiled formula, by key. */
  formulas: (CompiledFormula | undefined)[];
}

/** Past this many changed cells a whole evaluation is as quick. */
const MAX_CHANGED = 64;

/**
 * The whole evaluation of a sheet, kept for the next; `formulas` the compiled
 * formula of every formula cell by key when the caller has them.
 */
export function evaluateSheetResult(rows: SheetRows, formulas?: (CompiledFormula | undefined)[]): SheetResult {
  if (!Array.isArray(rows)) rows = [];
  let columnCount = 0;
  for (const row of rows) if (Array.isArray(row) && row.length > columnCount) columnCount = row.length;
  const rowCount = rows.length;
  let count = 0;
  const compiled = formulas ?? new Array<CompiledFormula | undefined>(rowCount * columnCount);
  for (let r = 0; r < rowCount; r++) {
    const cells = rows[r];
    if (!Array.isArray(cells)) continue;
    for (let c = 0; c < cells.length; c++) {
      const text = cells[c];
      if (!isFormula(text)) continue;
      count++;
      if (!formulas) compiled[r * columnCount + c] = compileFormula(text);
    }
  }
  const evaluation = new SheetEvaluation(rows, undefined, compiled);
  const shown = displayGrid(rows, evaluation);
  const reusable =
    !evaluation.circular && !evaluation.textLimited && evaluation.settled.length === count && rows.every(Array.isArray);
  return {
    rows,
    shown,
    reusable,
    values: evaluation.values,
    errors: evaluation.errors,
    settled: evaluation.settled,
    partial: false,
    textTotal: evaluation.textTotal,
    formulas: compiled,
  };
}

/** The cells (row-major keys) where `next` differs from `previous`, or null when the shapes differ or too many changed. */
function changedCells(previous: SheetRows, next: SheetRows, width: number): number[] | null {
  if (previous.length !== next.length) return null;
  const changed: number[] = [];
  for (let r = 0; r < next.length; r++) {
    const a = previous[r];
    const b = next[r];
    if (!Array.isArray(b) || b.length !== width || a.length !== width) return null;
    if (a === b) continue;
    for (let c = 0; c < width; c++) {
      if (a[c] === b[c]) continue;
      if (typeof b[c] !== "string" || changed.length >= MAX_CHANGED) return null;
      changed.push(r * width + c);
    }
  }
  return changed;
}

/**
 * The evaluation of `rows`, computing again only what the cells changed since
 * `previous` reach; a whole evaluation when there is nothing to start from, the
 * shape changed, many cells changed, or the result could differ in any way.
 */
export function recalculateSheet(previous: SheetResult | null | undefined, rows: SheetRows): SheetResult {
  if (!previous || !previous.reusable || !Array.isArray(rows) || rows.length === 0) return evaluateSheetResult(rows);
  const width = previous.rows[0]?.length ?? 0;
  if (width === 0 || !previous.rows.every((row) => row.length === width)) return evaluateSheetResult(rows);
  const changed = changedCells(previous.rows, rows, width);
  if (changed === null) return evaluateSheetResult(rows);
  if (changed.length === 0) return { ...previous, rows, partial: true };
  const height = rows.length;
  const text = (key: number) => rows[Math.floor(key / width)][key % width];
  const formulas = previous.formulas.slice();
  for (const key of changed) formulas[key] = isFormula(text(key)) ? compileFormula(text(key)) : undefined;

  // The cells to compute again: the changed ones and every formula reading one of
  // them. The settled order puts each formula after those it reads (the changed
  // cells' own references are the only ones that differ, and they are computed
  // anyway), so one pass finds them all.
  const dirty = new Uint8Array(height * width);
  const top = new Int32Array(width).fill(height);
  const bottom = new Int32Array(width).fill(-1);
  const mark = (key: number) => {
    dirty[key] = 1;
    const r = Math.floor(key / width);
    const c = key % width;
    if (r < top[c]) top[c] = r;
    if (r > bottom[c]) bottom[c] = r;
  };
  const readsDirty = (formula: CompiledFormula): boolean => {
    for (const area of formula.areas) {
      const r1 = area.r1;
      const r2 = Math.min(area.r2, height - 1);
      const c2 = Math.min(area.c2, width - 1);
      for (let c = area.c1; c <= c2; c++) {
        if (bottom[c] < r1 || top[c] > r2) continue;
        if (top[c] >= r1 || bottom[c] <= r2) return true;
        for (let r = r1; r <= r2; r++) if (dirty[r * width + c] === 1) return true;
      }
    }
    return false;
  };
  for (const key of changed) mark(key);
  let formulaCount = previous.settled.length;
  for (const key of changed) {
    if (isFormula(previous.rows[Math.floor(key / width)][key % width])) formulaCount--;
    if (isFormula(text(key))) formulaCount++;
  }
  const kept: number[] = [];
  const reread: number[] = [];
  for (const key of previous.settled) {
    if (dirty[key] === 1) continue;
    if (readsDirty(formulas[key]!)) {
      mark(key);
      reread.push(key);
    } else {
      kept.push(key);
    }
  }

  const values = previous.values.slice();
  const errors = new Map(previous.errors);
  const open = new Uint8Array(dirty.length);
  let textTotal = previous.textTotal;
  for (let key = 0; key < dirty.length; key++) {
    if (dirty[key] !== 1) continue;
    const old = values[key];
    if (typeof old === "string" && isFormula(previous.rows[Math.floor(key / width)][key % width])) textTotal -= old.length;
    values[key] = undefined;
    errors.delete(key);
    if (isFormula(text(key))) open[key] = 1;
  }
  const evaluation = new SheetEvaluation(rows, { values, errors, open }, formulas, textTotal);
  // The changed formulas first, each after the cells it now reads; then the
  // formulas that read them in the order kept from the last evaluation, which
  // puts each after the formulas it reads, so none has to look further.
  for (const key of changed) if (open[key] === 1) evaluation.settle(key % width, Math.floor(key / width), true);
  for (const key of reread) evaluation.settle(key % width, Math.floor(key / width), false);
  const shown = previous.shown.slice();
  for (let r = 0; r < height; r++) {
    let row: string[] | null = null;
    for (let c = 0; c < width; c++) {
      const key = r * width + c;
      if (dirty[key] !== 1) continue;
      const cell = rows[r][c];
      const next = isFormula(cell) ? evaluation.display(c, r) : cell;
      if (next === shown[r][c]) continue;
      row ??= shown[r].slice();
      row[c] = next;
    }
    if (row) shown[r] = row;
  }
  if (evaluation.circular || evaluation.textLimited || kept.length + evaluation.settled.length !== formulaCount) {
    return evaluateSheetResult(rows, formulas);
  }
  return {
    rows,
    shown,
    reusable: true,
    values,
    errors,
    settled: kept.concat(evaluation.settled),
    partial: true,
    textTotal: evaluation.textTotal,
    formulas,
  };
}

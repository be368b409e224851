// Turns a grid of cell texts into the grid of texts to show.
import { ColumnTotals, emptyQuery, resetQuery, sumIsExact, type ColumnQuery } from "./columnTotals";
import {
  DEPTH_ERROR,
  FormulaError,
  formulaError,
  GENERIC_ERROR_TEXT,
  MAX_EVALUATION_DEPTH,
  MAX_FORMULA_WORK,
  MAX_SHEET_TEXT_LENGTH,
  setTextRoom,
  SHEET_TEXT_EXHAUSTED,
  WORK_EXHAUSTED,
} from "./formulaErrors";
import { compileFormula, type CompiledFormula, type FormulaContext } from "./formulaParser";
import {
  coerceText,
  formatFormulaNumber,
  numericArgValue,
  RangeValue,
  type FormulaValue,
  type RangeSource,
  type RangeTotals,
} from "./formulaValues";
import type { SheetRows } from "./sheetContent";
import { isBlank, isNumericText } from "./sheetText";

/** True when the text begins with "=" and has at least one more character. */
export function isFormula(text: string): boolean {
  return typeof text === "string" && text.length > 1 && text.charCodeAt(0) === 61;
}

/** Ranges of at least this many rows are read from kept column totals. */
const TREE_ROWS = 16;

/**
 * The work one run of a formula asks for in a sheet of this size: its tokens,
 * and per area one unit and each cell it covers. A run reads each area at most
 * once, so this bounds its own work in any order of evaluation.
 */
export function formulaWork(formula: CompiledFormula, rowCount: number, columnCount: number): number {
  if (formula.workRows === rowCount && formula.workColumns === columnCount) return formula.work;
  let work = formula.cost;
  for (const area of formula.areas) {
    const width = Math.min(area.c2, columnCount - 1) - area.c1 + 1;
    const height = Math.min(area.r2, rowCount - 1) - area.r1 + 1;
    work += 1 + (width > 0 && height > 0 ? width * height : 0);
  }
  formula.work = work;
  formula.workRows = rowCount;
  formula.workColumns = columnCount;
  return work;
}

/** One shared query record: a range's columns are added into it one after the other. */
const QUERY = emptyQuery();

/** A range whose cells are all settled and none failing, answered from the column totals. */
class TreeRange implements RangeSource {
  constructor(
    private readonly evaluation: SheetEvaluation,
    private readonly c1: number,
    private readonly r1: number,
    private readonly c2: number,
    private readonly r2: number,
  ) {}

  values(): readonly FormulaValue[] {
    return this.evaluation.keptValues(this.c1, this.r1, this.c2, this.r2);
  }

  totals(): RangeTotals {
    const q = this.evaluation.queryColumns(this.c1, this.r1, this.c2, this.r2);
    return q.count === 0
      ? { sum: 0, count: 0, min: 0, max: 0, nonBlank: q.nonBlank }
      : { sum: 0, count: q.count, min: q.min, max: q.max, nonBlank: q.nonBlank };
  }

  sum(): number {
    return this.evaluation.rangeSum(this.c1, this.r1, this.c2, this.r2);
  }
}

/**
 * What a later evaluation may start from: kept values and failures by cell
 * (row-major), and the formula cells to evaluate; every other formula cell is
 * taken as done.
 */
export interface EvaluationSeed {
  values: (FormulaValue | undefined)[];
  errors: Map<number, unknown>;
  open: Uint8Array;
}

/**
 * One evaluation of a grid: kept values, cells in progress, compiled formulas
 * and column totals live here and die with the call.
 */
export class SheetEvaluation implements FormulaContext {
  readonly rowCount: number;
  readonly columnCount: number;
  readonly values: (FormulaValue | undefined)[];
  /** Formula cells in the order their outcome was settled: each after every formula it reads, unless in a circle. */
  readonly settled: number[] = [];
  /** Set when a reference circle was met (its outcome can depend on where it was entered). */
  circular = false;
  // Failures are kept like values. A formula error does not depend on where the
  // cell is reached from. A depth failure can, but only inside a reference
  // circle (every other cell finds the cells it reads already evaluated, see
  // `prepare`), and keeping it there bounds a long circle to linear work.
  readonly errors: Map<number, unknown>;
  private readonly inProgress: Uint8Array;
  /** Per column, its kept totals once a long range read it. */
  private readonly trees: (ColumnTotals | undefined)[];
  /** Sums added cell by cell of ranges that share a top row and columns, as far down as they were read. */
  private readonly running = new Map<number, { nextRow: number; sum: number }>();
  /** The length of every text a formula of this evaluation made (its value), in all. */
  textTotal: number;
  /** Set when a formula failed for passing `MAX_SHEET_TEXT_LENGTH` (which ones fail depends on the order). */
  textLimited = false;
  /**
   * For the dependency walk, per column (column-major, one extra slot per column
   * as its end): the next row at or below a slot whose formula is still to be
   * visited, as a disjoint-set forest with path halving. Non-formula cells and
   * visited cells point one row down.
   */
  private readonly nextOpen: Int32Array;
  private depth = 0;

  /**
   * @param compiled the compiled formula of each cell by key, when the caller
   *   has them (each the one `compileFormula` gives for the cell's text).
   */
  constructor(
    private readonly rows: SheetRows,
    seed?: EvaluationSeed,
    private readonly compiled?: readonly (CompiledFormula | undefined)[],
    textTotal = 0,
  ) {
    this.textTotal = textTotal;
    this.rowCount = rows.length;
    let width = 0;
    for (const row of rows) if (Array.isArray(row) && row.length > width) width = row.length;
    this.columnCount = width;
    const size = this.rowCount * width;
    this.values = seed ? seed.values : new Array<FormulaValue | undefined>(size);
    this.errors = seed ? seed.errors : new Map<number, unknown>();
    this.inProgress = new Uint8Array(size);
    this.trees = new Array<ColumnTotals | undefined>(width);
    const stride = this.rowCount + 1;
    this.nextOpen = new Int32Array(stride * width);
    for (let c = 0; c < width; c++) {
      for (let r = 0; r < this.rowCount; r++) {
        const slot = c * stride + r;
        const open = seed ? seed.open[r * width + c] === 1 : isFormula(this.text(c, r));
        this.nextOpen[slot] = open ? slot : slot + 1;
      }
      this.nextOpen[c * stride + this.rowCount] = c * stride + this.rowCount;
    }
  }

  private key(col: number, row: number): number {
    return row * this.columnCount + col;
  }

  text(col: number, row: number): string {
    const cells = this.rows[row];
    const text = Array.isArray(cells) ? cells[col] : undefined;
    return typeof text === "string" ? text : "";
  }

  /** The row of the next formula still to visit in the column at or below `row`. */
  private findOpen(col: number, row: number): number {
    const base = col * (this.rowCount + 1);
    const next = this.nextOpen;
    let slot = base + row;
    while (next[slot] !== slot) {
      next[slot] = next[next[slot]];
      slot = next[slot];
    }
    return slot - base;
  }

  private markVisited(col: number, row: number): void {
    const slot = col * (this.rowCount + 1) + row;
    this.nextOpen[slot] = slot + 1;
  }

  getCell(col: number, row: number, compiled?: CompiledFormula): FormulaValue {
    if (row < 0 || row >= this.rowCount || col < 0 || col >= this.columnCount) return "";
    const key = this.key(col, row);
    if (this.inProgress[key] === 1) {
      this.circular = true;
      throw formulaError("#CIRC!");
    }
    const kept = this.values[key];
    if (kept !== undefined) return kept;
    if (this.errors.size > 0 && this.errors.has(key)) throw this.errors.get(key);

    const text = this.text(col, row);
    let value: FormulaValue;
    if (isFormula(text)) {
      this.inProgress[key] = 1;
      this.depth++;
      const outerRoom = setTextRoom(MAX_SHEET_TEXT_LENGTH - this.textTotal);
      try {
        if (this.depth >= MAX_EVALUATION_DEPTH) {
          this.circular = true;
          throw DEPTH_ERROR;
        }
        const formula = compiled ?? this.compiled?.[key] ?? compileFormula(text);
        if (formulaWork(formula, this.rowCount, this.columnCount) > MAX_FORMULA_WORK) throw WORK_EXHAUSTED;
        value = formula.run(this);
        if (typeof value === "string" && value.length > 0) {
          if (this.textTotal + value.length > MAX_SHEET_TEXT_LENGTH) throw SHEET_TEXT_EXHAUSTED;
          this.textTotal += value.length;
        }
      } catch (error) {
        if (error === SHEET_TEXT_EXHAUSTED) this.textLimited = true;
        this.errors.set(key, error);
        this.settled.push(key);
        this.markVisited(col, row);
        this.trees[col]?.setLeaf(row, undefined, false, false, true);
        this.trees[col]?.update(row);
        throw error;
      } finally {
        setTextRoom(outerRoom);
        this.inProgress[key] = 0;
        this.depth--;
      }
      this.settled.push(key);
      this.markVisited(col, row);
      this.values[key] = value;
      const tree = this.trees[col];
      if (tree) {
        tree.setLeaf(row, numericArgValue(value), typeof value !== "string" || !isBlank(value), false, false);
        tree.update(row);
      }
      return value;
    }
    value = isNumericText(text) ? Number(text.trim()) : text;
    this.values[key] = value;
    return value;
  }

  /**
   * A rectangle's values, as reading each cell through `getCell` row by row
   * gives them, so the first failure in that order ends the formula. Long
   * ranges whose cells are all settled come from the column totals; the rest,
   * and any range that meets a formula still in progress, are read cell by cell.
   */
  getRange(c1: number, r1: number, c2: number, r2: number): RangeValue {
    if (r2 - r1 + 1 >= TREE_ROWS) {
      const q = this.queryColumns(c1, r1, c2, r2);
      if (q.pending === 0) {
        if (q.errors > 0) this.throwFirstError(c1, r1, c2, r2);
        return new RangeValue(new TreeRange(this, c1, r1, c2, r2));
      }
    }
    const values: FormulaValue[] = [];
    for (let r = r1; r <= r2; r++) for (let c = c1; c <= c2; c++) values.push(this.getCell(c, r));
    return new RangeValue(values);
  }

  /** The column's totals, made from the cells as they stand when first asked for. */
  private tree(col: number): ColumnTotals {
    let tree = this.trees[col];
    if (tree) return tree;
    tree = new ColumnTotals(this.rowCount);
    for (let row = 0; row < this.rowCount; row++) {
      const key = this.key(col, row);
      const kept = this.values[key];
      if (kept !== undefined) {
        tree.setLeaf(row, numericArgValue(kept), typeof kept !== "string" || !isBlank(kept), false, false);
      } else if (this.errors.has(key)) {
        tree.setLeaf(row, undefined, false, false, true);
      } else if (isFormula(this.text(col, row))) {
        tree.setLeaf(row, undefined, false, true, false);
      } else {
        const value = this.getCell(col, row);
        tree.setLeaf(row, numericArgValue(value), typeof value !== "string" || !isBlank(value), false, false);
      }
    }
    tree.build();
    this.trees[col] = tree;
    return tree;
  }

  /** The totals of a rectangle within the sheet, in the shared query record. */
  queryColumns(c1: number, r1: number, c2: number, r2: number): ColumnQuery {
    const q = resetQuery(QUERY);
    for (let c = c1; c <= c2; c++) this.tree(c).query(q, r1, r2);
    return q;
  }

  /** Throws the failure of the first failing cell of a rectangle, row by row. */
  private throwFirstError(c1: number, r1: number, c2: number, r2: number): never {
    let row = r2 + 1;
    let col = c1;
    for (let c = c1; c <= c2; c++) {
      const r = this.tree(c).firstError(r1, Math.min(r2, row - 1));
      if (r !== -1 && r < row) {
        row = r;
        col = c;
      }
    }
    throw this.errors.get(this.key(col, row));
  }

  /**
   * The sum of a settled rectangle's numbers, added row by row from 0: from the
   * column totals where that is exact, else cell by cell, continuing the sum of
   * a range with the same top row and columns read before.
   */
  rangeSum(c1: number, r1: number, c2: number, r2: number): number {
    const q = this.queryColumns(c1, r1, c2, r2);
    // The query adds from +0, so a range of negative zeros sums to +0 as cell by cell.
    if (sumIsExact(q)) return q.sum;
    const width = this.columnCount;
    const id = (r1 * width + c1) * width + c2;
    let run = this.running.get(id);
    if (run === undefined) {
      run = { nextRow: r1, sum: 0 };
      this.running.set(id, run);
    }
    // A shorter range than one read before adds its own cells; a longer one goes on from there.
    const from = run.nextRow > r2 + 1 ? r1 : run.nextRow;
    let total = from === r1 ? 0 : run.sum;
    // A leaf without a number holds +0, which changes no sum from +0 on (it is never -0).
    if (c1 === c2) {
      const tree = this.trees[c1]!;
      const leaves = tree.sum;
      for (let i = tree.size + from, end = tree.size + r2; i <= end; i++) total += leaves[i];
    } else {
      for (let r = from; r <= r2; r++) {
        for (let c = c1; c <= c2; c++) {
          const tree = this.trees[c]!;
          total += tree.sum[tree.size + r];
        }
      }
    }
    if (from !== r1 || run.nextRow === r1) {
      run.sum = total;
      run.nextRow = r2 + 1;
    }
    return total;
  }

  /** The kept values of a rectangle whose cells have all been evaluated. */
  keptValues(c1: number, r1: number, c2: number, r2: number): FormulaValue[] {
    const out: FormulaValue[] = [];
    for (let r = r1; r <= r2; r++) for (let c = c1; c <= c2; c++) out.push(this.values[this.key(c, r)] ?? "");
    return out;
  }

  /**
   * Evaluates the formula cells that `col`, `row` depends on before the cell
   * itself, deepest first, with an explicit stack. Each formula then finds the
   * cells it reads already kept, so a long chain of references never recurses;
   * only a circle still recurses, and the depth counter ends that in "#ERROR!".
   * The result is the same as evaluating the cell directly, as every cell's
   * outcome is the same wherever it is reached from. Each formula cell is
   * visited once per evaluation, however many ranges cover it.
   */
  private prepare(col: number, row: number): void {
    interface Frame {
      col: number;
      row: number;
      formula: CompiledFormula;
      area: number;
      c: number;
      r: number;
    }
    const open = (c: number, r: number): Frame => {
      this.markVisited(c, r);
      const formula = this.compiled?.[this.key(c, r)] ?? compileFormula(this.text(c, r));
      const first = formula.areas[0];
      return { col: c, row: r, formula, area: 0, c: first?.c1 ?? 0, r: first?.r1 ?? 0 };
    };
    const stack: Frame[] = [open(col, row)];
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      let pushed = false;
      const areas = frame.formula.areas;
      while (frame.area < areas.length && !pushed) {
        const area = areas[frame.area];
        // Only the part of an area within the rows is read.
        const c2 = Math.min(area.c2, this.columnCount - 1);
        const r2 = Math.min(area.r2, this.rowCount - 1);
        const r = frame.c <= c2 && frame.r <= r2 ? this.findOpen(frame.c, frame.r) : r2 + 1;
        if (r > r2) {
          // This column of the area is done: go on with the next column or area.
          if (frame.c < c2) {
            frame.c++;
            frame.r = area.r1;
          } else {
            frame.area++;
            const next = areas[frame.area];
            if (next) {
              frame.c = next.c1;
              frame.r = next.r1;
            }
          }
          continue;
        }
        frame.r = r + 1;
        stack.push(open(frame.c, r));
        pushed = true;
      }
      if (pushed) continue;
      stack.pop();
      try {
        this.getCell(frame.col, frame.row, frame.formula);
      } catch {
        // The failure is shown when the walk reaches this cell.
      }
    }
  }

  /**
   * Evaluates a formula cell and keeps its outcome; `walk` first evaluates the
   * cells it reads (needed unless they are known to be done).
   */
  settle(col: number, row: number, walk: boolean): void {
    const key = this.key(col, row);
    if (this.values[key] !== undefined || this.errors.has(key)) return;
    try {
      if (walk && this.findOpen(col, row) === row) this.prepare(col, row);
      this.getCell(col, row);
    } catch {
      // Kept with the cell, and shown when the cell is displayed.
    }
  }

  display(col: number, row: number): string {
    try {
      const key = this.key(col, row);
      if (this.values[key] === undefined && !this.errors.has(key) && this.findOpen(col, row) === row) {
        this.prepare(col, row);
      }
      const value = this.getCell(col, row);
      return typeof value === "number" ? formatFormulaNumber(value) : coerceText(value);
    } catch (error) {
      return error instanceof FormulaError ? error.code : GENERIC_ERROR_TEXT;
    }
  }
}

/**
 * The display grid of a sheet: every formula cell replaced by its value or error
 * code, every other cell passed on unchanged. Same shape as the input; never throws.
 * One evaluation is bounded: texts a formula makes stop at 32,767 characters and
 * the work it may spend is capped, both failing as "#ERROR!".
 */
export function evaluateSheet(rows: SheetRows): SheetRows {
  if (!Array.isArray(rows)) return [];
  return displayGrid(rows, new SheetEvaluation(rows));
}

/** The display grid of a whole evaluation. */
export function displayGrid(rows: SheetRows, evaluation: SheetEvaluation): SheetRows {
  // A row without formulas shows its own texts: it is passed on, not copied (rows are never
  // changed in place, so the grid and its display may share it).
  return rows.map((cells, row) =>
    !Array.isArray(cells)
      ? []
      : cells.some(isFormula)
        ? cells.map((text, col) => (isFormula(text) ? evaluation.display(col, row) : text))
        : cells,
  );
}

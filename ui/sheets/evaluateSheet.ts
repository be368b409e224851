// Turns a grid of cell texts into the grid of texts to show.
import {
  DEPTH_ERROR,
  FormulaError,
  formulaError,
  GENERIC_ERROR_TEXT,
  MAX_EVALUATION_DEPTH,
  MAX_EVALUATION_WORK,
  WORK_EXHAUSTED,
} from "./formulaErrors";
import { compileFormula, type CompiledFormula, type FormulaContext } from "./formulaParser";
import {
  addToTotals,
  coerceText,
  formatFormulaNumber,
  RangeValue,
  type FormulaValue,
  type RangeTotals,
} from "./formulaValues";
import type { SheetRows } from "./sheetContent";
import { isNumericText } from "./sheetText";

/** True when the text begins with "=" and has at least one more character. */
export function isFormula(text: string): boolean {
  return typeof text === "string" && text.length > 1 && text.charCodeAt(0) === 61;
}

/**
 * The running totals of ranges that share a top row and columns, as far down as
 * they were read: a column of `=SUM(A$1:An)` reads each new row once.
 */
interface RunningRange {
  /** The first row not yet added. */
  nextRow: number;
  totals: RangeTotals;
}

/**
 * One evaluation of a grid: kept values, cells in progress, compiled formulas
 * and range totals live here and die with the call.
 */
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
  private readonly running = new Map<number, RunningRange>();
  /**
   * For the dependency walk, per column (column-major, one extra slot per column
   * as its end): the next row at or below a slot whose formula is still to be
   * visited, as a disjoint-set forest with path halving. Non-formula cells and
   * visited cells point one row down.
   */
  private readonly nextOpen: Int32Array;
  private work = MAX_EVALUATION_WORK;
  private depth = 0;

  /**
   * @param compiled the compiled formula of each cell by key, when the caller
   *   has them (each the one `compileFormula` gives for the cell's text).
   */
  constructor(
    private readonly rows: SheetRows,
    seed?: EvaluationSeed,
    private readonly compiled?: readonly (CompiledFormula | undefined)[],
  ) {
    this.rowCount = rows.length;
    let width = 0;
    for (const row of rows) if (Array.isArray(row) && row.length > width) width = row.length;
    this.columnCount = width;
    const size = this.rowCount * width;
    this.values = seed ? seed.values : new Array<FormulaValue | undefined>(size);
    this.errors = seed ? seed.errors : new Map<number, unknown>();
    this.inProgress = new Uint8Array(size);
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

  spend(units: number): void {
    this.work -= units;
    if (this.work < 0) throw WORK_EXHAUSTED;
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
      try {
        if (this.depth >= MAX_EVALUATION_DEPTH) {
          this.circular = true;
          throw DEPTH_ERROR;
        }
        const formula = compiled ?? this.compiled?.[key] ?? compileFormula(text);
        this.spend(formula.cost);
        value = formula.run(this);
      } catch (error) {
        this.errors.set(key, error);
        this.settled.push(key);
        this.markVisited(col, row);
        throw error;
      } finally {
        this.inProgress[key] = 0;
        this.depth--;
      }
      this.settled.push(key);
      this.markVisited(col, row);
    } else {
      value = isNumericText(text) ? Number(text.trim()) : text;
    }
    this.values[key] = value;
    return value;
  }

  /**
   * A rectangle's values, each cell read through `getCell` row by row, so the
   * first failure in that order ends the formula. Rows that ranges with the same
   * top row and columns already read are not read again: their totals are kept
   * and extended, added in the same order, so sums come out bit for bit the same.
   */
  getRange(c1: number, r1: number, c2: number, r2: number): RangeValue {
    this.spend(1);
    const width = this.columnCount;
    const id = (r1 * width + c1) * width + c2;
    let run = this.running.get(id);
    if (run === undefined) {
      run = { nextRow: r1, totals: { sum: 0, count: 0, min: 0, max: 0, nonBlank: 0 } };
      this.running.set(id, run);
    }
    const read = () => this.keptValues(c1, r1, c2, r2);
    if (r2 >= run.nextRow - 1) {
      const totals = { ...run.totals };
      for (let r = run.nextRow; r <= r2; r++) {
        this.spend(c2 - c1 + 1);
        for (let c = c1; c <= c2; c++) addToTotals(totals, this.getCell(c, r));
        // Only whole rows are kept: a failing cell leaves the run where it was.
        run.totals.sum = totals.sum;
        run.totals.count = totals.count;
        run.totals.min = totals.min;
        run.totals.max = totals.max;
        run.totals.nonBlank = totals.nonBlank;
        run.nextRow = r + 1;
      }
      return new RangeValue(read, totals);
    }
    // A shorter range than the one read before: every cell is kept, add them again.
    this.spend((r2 - r1 + 1) * (c2 - c1 + 1));
    return new RangeValue(read);
  }

  /** The kept values of a rectangle whose cells have all been evaluated. */
  private keptValues(c1: number, r1: number, c2: number, r2: number): FormulaValue[] {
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

  /** The work left of the budget. */
  get workLeft(): number {
    return this.work;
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
  return rows.map((cells, row) =>
    Array.isArray(cells) ? cells.map((text, col) => (isFormula(text) ? evaluation.display(col, row) : text)) : [],
  );
}

// The plain one-pass evaluator (re-reads every range, no work budget), kept as
// the fuzz test's reference for the fast evaluator in ui/sheets.
import { EvaluationBudget, FormulaError, GENERIC_ERROR_TEXT } from "./formulaErrors";
import { FormulaParser, type FormulaContext } from "./formulaParser";
import { parseCellReference, tokenizeFormula, type FormulaToken } from "./formulaTokens";
import { coerceText, formatFormulaNumber, type FormulaValue } from "./formulaValues";
import type { SheetRows } from "../../sheets/sheetContent";
import { isNumericText } from "../../sheets/sheetText";

/** True when the text begins with "=" and has at least one more character. */
export function isFormula(text: string): boolean {
  return typeof text === "string" && text.length > 1 && text[0] === "=";
}

/** A rectangle of cells a formula may read, in grid coordinates. */
interface CellArea {
  c1: number;
  r1: number;
  c2: number;
  r2: number;
}

const NOT_SEEN = 0;
const VISITING = 1;
const DONE = 2;

/**
 * One evaluation of a grid: kept values, cells in progress and each formula's
 * tokens live here and die with the call.
 */
class SheetEvaluation implements FormulaContext {
  readonly rowCount: number;
  readonly columnCount: number;
  readonly budget = new EvaluationBudget();
  private readonly values = new Map<number, FormulaValue>();
  // Failures are kept like values. A formula error does not depend on where the
  // cell is reached from. A depth failure can, but only inside a reference
  // circle (every other cell finds the cells it reads already evaluated, see
  // `prepare`), and keeping it there bounds a long circle to linear work.
  private readonly errors = new Map<number, unknown>();
  private readonly inProgress = new Set<number>();
  private readonly tokens = new Map<number, FormulaToken[] | FormulaError>();

  constructor(private readonly rows: SheetRows) {
    this.rowCount = rows.length;
    let width = 0;
    for (const row of rows) if (Array.isArray(row) && row.length > width) width = row.length;
    this.columnCount = width;
  }

  private key(col: number, row: number): number {
    return row * this.columnCount + col;
  }

  text(col: number, row: number): string {
    const cells = this.rows[row];
    const text = Array.isArray(cells) ? cells[col] : undefined;
    return typeof text === "string" ? text : "";
  }

  private inGrid(col: number, row: number): boolean {
    return row >= 0 && row < this.rowCount && col >= 0 && col < this.columnCount && Number.isInteger(row);
  }

  private formulaTokens(key: number, text: string): FormulaToken[] {
    let tokens = this.tokens.get(key);
    if (tokens === undefined) {
      try {
        tokens = tokenizeFormula(text.slice(1));
      } catch (error) {
        tokens = error as FormulaError;
      }
      this.tokens.set(key, tokens);
    }
    if (tokens instanceof FormulaError) throw tokens;
    return tokens;
  }

  getCell(col: number, row: number): FormulaValue {
    if (!this.inGrid(col, row)) return "";
    const key = this.key(col, row);
    if (this.inProgress.has(key)) throw new FormulaError("#CIRC!");
    const kept = this.values.get(key);
    if (kept !== undefined) return kept;
    if (this.errors.has(key)) throw this.errors.get(key);

    const text = this.text(col, row);
    let value: FormulaValue;
    if (isFormula(text)) {
      this.budget.enter();
      this.inProgress.add(key);
      try {
        value = new FormulaParser(this.formulaTokens(key, text), this).parse();
      } catch (error) {
        this.errors.set(key, error);
        throw error;
      } finally {
        this.inProgress.delete(key);
        this.budget.leave();
      }
    } else {
      value = isNumericText(text) ? Number(text.trim()) : text;
    }
    this.values.set(key, value);
    return value;
  }

  /** The cells a formula names, clipped to the grid; over-approximates, never misses one. */
  private referencedAreas(key: number, text: string): CellArea[] {
    let tokens: FormulaToken[];
    try {
      tokens = this.formulaTokens(key, text);
    } catch {
      return [];
    }
    const areas: CellArea[] = [];
    for (let i = 0; i < tokens.length; i++) {
      const token = tokens[i];
      if (token.type !== "ident") continue;
      const start = parseCellReference(token.value);
      if (!start) continue;
      let end = start;
      const colon = tokens[i + 1];
      const after = tokens[i + 2];
      if (colon && colon.type === "op" && colon.value === ":" && after && after.type === "ident") {
        end = parseCellReference(after.value) ?? start;
        i += 2;
      }
      const area = {
        c1: Math.max(0, Math.min(start.col, end.col)),
        r1: Math.max(0, Math.min(start.row, end.row)),
        c2: Math.min(this.columnCount - 1, Math.max(start.col, end.col)),
        r2: Math.min(this.rowCount - 1, Math.max(start.row, end.row)),
      };
      if (area.c1 <= area.c2 && area.r1 <= area.r2) areas.push(area);
    }
    return areas;
  }

  /**
   * Evaluates the formula cells that `col`, `row` depends on before the cell
   * itself, deepest first, with an explicit stack. Each formula then finds the
   * cells it reads already kept, so a long chain of references never recurses;
   * only a cycle still recurses, and the depth counter ends that in "#ERROR!".
   * The result is the same as evaluating the cell directly, as every cell's
   * outcome is the same wherever it is reached from.
   */
  private prepare(col: number, row: number, state: Uint8Array): void {
    interface Frame {
      key: number;
      col: number;
      row: number;
      areas: CellArea[];
      area: number;
      c: number;
      r: number;
    }
    const open = (c: number, r: number): Frame => {
      const key = this.key(c, r);
      state[key] = VISITING;
      const areas = this.referencedAreas(key, this.text(c, r));
      return { key, col: c, row: r, areas, area: 0, c: areas[0]?.c1 ?? 0, r: areas[0]?.r1 ?? 0 };
    };
    const stack: Frame[] = [open(col, row)];
    while (stack.length > 0) {
      const frame = stack[stack.length - 1];
      let pushed = false;
      while (frame.area < frame.areas.length && !pushed) {
        const area = frame.areas[frame.area];
        const c = frame.c;
        const r = frame.r;
        // Advance the cursor over the area row by row before visiting the cell.
        if (frame.c < area.c2) frame.c++;
        else if (frame.r < area.r2) {
          frame.c = area.c1;
          frame.r++;
        } else {
          frame.area++;
          const nextArea = frame.areas[frame.area];
          if (nextArea) {
            frame.c = nextArea.c1;
            frame.r = nextArea.r1;
          }
        }
        const key = this.key(c, r);
        if (state[key] !== NOT_SEEN || this.values.has(key) || this.errors.has(key)) continue;
        if (!isFormula(this.text(c, r))) {
          state[key] = DONE;
          continue;
        }
        stack.push(open(c, r));
        pushed = true;
      }
      if (pushed) continue;
      stack.pop();
      state[frame.key] = DONE;
      try {
        this.getCell(frame.col, frame.row);
      } catch {
        // The failure is shown when the walk reaches this cell.
      }
    }
  }

  display(col: number, row: number, state: Uint8Array): string {
    try {
      const key = this.key(col, row);
      if (state[key] === NOT_SEEN && !this.values.has(key) && !this.errors.has(key)) this.prepare(col, row, state);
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
 */
export function evaluateSheet(rows: SheetRows): SheetRows {
  if (!Array.isArray(rows)) return [];
  const evaluation = new SheetEvaluation(rows);
  const state = new Uint8Array(evaluation.rowCount * evaluation.columnCount);
  return rows.map((cells, row) =>
    Array.isArray(cells)
      ? cells.map((text, col) => (isFormula(text) ? evaluation.display(col, row, state) : text))
      : [],
  );
}

// A one-pass recursive-descent evaluator: each precedence level computes its
// value while it reads, and no syntax tree is kept.
import { EvaluationBudget, FormulaError } from "./formulaErrors";
import { FORMULA_FUNCTIONS } from "./formulaFunctions";
import { parseCellReference, tokenizeFormula, type FormulaToken } from "./formulaTokens";
import { coerceNumber, coerceText, RangeValue, type FormulaArgument, type FormulaValue } from "./formulaValues";

/** What a formula may read of its sheet. */
export interface FormulaContext {
  /** The value of a cell (0-based column, row); throws when the cell's own formula fails. */
  getCell(col: number, row: number): FormulaValue;
  /** Rows and columns the sheet holds; ranges are clipped to them. */
  readonly rowCount: number;
  readonly columnCount: number;
  /** Depth counter shared with the cell lookup. */
  readonly budget: EvaluationBudget;
}

const COMPARISONS = new Set(["=", "<>", "<", ">", "<=", ">="]);

function capped(text: string): string {
  if (text.length > 32767) throw new Error("text too long");
  return text;
}

function valueError(): FormulaError {
  return new FormulaError("#VALUE!");
}

function plain(value: FormulaArgument): FormulaValue {
  if (value instanceof RangeValue) throw valueError();
  return value;
}

function convertsToNumber(value: FormulaValue): number | undefined {
  try {
    return coerceNumber(value);
  } catch {
    return undefined;
  }
}

function compare(op: string, left: FormulaValue, right: FormulaValue): boolean {
  const a = convertsToNumber(left);
  const b = a === undefined ? undefined : convertsToNumber(right);
  if (a !== undefined && b !== undefined) return ordered(op, a, b);
  return ordered(op, coerceText(left).toLowerCase(), coerceText(right).toLowerCase());
}

function ordered<T extends number | string>(op: string, a: T, b: T): boolean {
  switch (op) {
    case "=":
      return a === b;
    case "<>":
      return a !== b;
    case "<":
      return a < b;
    case ">":
      return a > b;
    case "<=":
      return a <= b;
    default:
      return a >= b;
  }
}

function numberToken(text: string): number {
  const points = text.split(".").length - 1;
  if (points > 1 || !/[0-9]/.test(text)) throw valueError();
  return Number(text);
}

export class FormulaParser {
  readonly tokens: FormulaToken[];
  pos = 0;

  /** Takes the formula text after its "=" (or its tokens) and the context it reads cells from. */
  constructor(
    formula: string | FormulaToken[],
    readonly ctx: FormulaContext,
  ) {
    this.tokens = typeof formula === "string" ? tokenizeFormula(formula) : formula;
  }

  peek(): FormulaToken | undefined {
    return this.tokens[this.pos];
  }

  next(): FormulaToken | undefined {
    return this.tokens[this.pos++];
  }

  expectOp(op: string): void {
    const token = this.next();
    if (!token || token.type !== "op" || token.value !== op) throw valueError();
  }

  private peekOp(): string | undefined {
    const token = this.tokens[this.pos];
    return token && token.type === "op" ? token.value : undefined;
  }

  /** The value of the whole formula; never a range. */
  parse(): FormulaValue {
    const value = this.comparison();
    if (this.pos < this.tokens.length) throw valueError();
    return plain(value);
  }

  comparison(): FormulaArgument {
    const { budget } = this.ctx;
    budget.enter();
    try {
      const left = this.concat();
      const op = this.peekOp();
      if (op === undefined || !COMPARISONS.has(op)) return left;
      this.pos++;
      const right = this.concat();
      return compare(op, plain(left), plain(right));
    } finally {
      budget.leave();
    }
  }

  concat(): FormulaArgument {
    let left = this.additive();
    while (this.peekOp() === "&") {
      this.pos++;
      const right = this.additive();
      left = capped(coerceText(plain(left)) + coerceText(plain(right)));
    }
    return left;
  }

  additive(): FormulaArgument {
    let left = this.multiplicative();
    for (let op = this.peekOp(); op === "+" || op === "-"; op = this.peekOp()) {
      this.pos++;
      const right = this.multiplicative();
      const a = plain(left);
      const b = plain(right);
      left = op === "+" ? coerceNumber(a) + coerceNumber(b) : coerceNumber(a) - coerceNumber(b);
    }
    return left;
  }

  multiplicative(): FormulaArgument {
    let left = this.unary();
    for (let op = this.peekOp(); op === "*" || op === "/" || op === "%"; op = this.peekOp()) {
      this.pos++;
      const right = this.unary();
      const a = plain(left);
      const b = plain(right);
      const x = coerceNumber(a);
      const y = coerceNumber(b);
      if (op === "*") left = x * y;
      else if (y === 0) throw new FormulaError("#DIV/0!");
      else left = op === "/" ? x / y : x % y;
    }
    return left;
  }

  unary(): FormulaArgument {
    // Signs are gathered in a loop, so a long run of them costs no stack.
    const signs: string[] = [];
    for (let op = this.peekOp(); op === "-" || op === "+"; op = this.peekOp()) {
      signs.push(op);
      this.pos++;
    }
    let value = this.power();
    for (let i = signs.length - 1; i >= 0; i--) {
      const n = coerceNumber(plain(value));
      value = signs[i] === "-" ? -n : n;
    }
    return value;
  }

  power(): FormulaArgument {
    const base = this.primary();
    if (this.peekOp() !== "^") return base;
    this.pos++;
    const { budget } = this.ctx;
    budget.enter();
    let exponent: FormulaArgument;
    try {
      exponent = this.unary();
    } finally {
      budget.leave();
    }
    return coerceNumber(plain(base)) ** coerceNumber(plain(exponent));
  }

  primary(): FormulaArgument {
    const token = this.next();
    if (!token) throw valueError();
    switch (token.type) {
      case "num":
        return numberToken(token.value);
      case "str":
        return token.value;
      case "op": {
        if (token.value !== "(") throw valueError();
        const value = this.comparison();
        this.expectOp(")");
        return value;
      }
      case "ident":
        return this.name(token.value);
    }
  }

  private name(name: string): FormulaArgument {
    const upper = name.toUpperCase();
    if (upper === "TRUE") return true;
    if (upper === "FALSE") return false;
    if (this.peekOp() === "(") {
      const fn = FORMULA_FUNCTIONS.get(upper);
      if (!fn) throw new FormulaError("#NAME?");
      this.pos++;
      const args: FormulaArgument[] = [];
      if (this.peekOp() === ")") {
        this.pos++;
      } else {
        args.push(this.comparison());
        while (this.peekOp() === ",") {
          this.pos++;
          args.push(this.comparison());
        }
        this.expectOp(")");
      }
      return fn(args);
    }
    const start = parseCellReference(name);
    if (!start) throw new FormulaError("#NAME?");
    if (this.peekOp() !== ":") return this.ctx.getCell(start.col, start.row);
    this.pos++;
    const endToken = this.next();
    const end = endToken && endToken.type === "ident" ? parseCellReference(endToken.value) : undefined;
    if (!end) throw new FormulaError("#REF!");
    return this.range(start.col, start.row, end.col, end.row);
  }

  /** The cells of a rectangle, clipped to the sheet so a far corner costs nothing. */
  private range(colA: number, rowA: number, colB: number, rowB: number): RangeValue {
    const r1 = Math.max(0, Math.min(rowA, rowB));
    const r2 = Math.min(Math.max(rowA, rowB), this.ctx.rowCount - 1);
    const c1 = Math.max(0, Math.min(colA, colB));
    const c2 = Math.min(Math.max(colA, colB), this.ctx.columnCount - 1);
    const values: FormulaValue[] = [];
    for (let r = r1; r <= r2; r++) for (let c = c1; c <= c2; c++) values.push(this.ctx.getCell(c, r));
    return new RangeValue(values);
  }
}

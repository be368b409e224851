// A recursive-descent reader for formulas. It reads a formula once into a short
// postfix program (a list of numbers) with every cell reference resolved, so a
// formula costs its tokenising and parsing once however often it runs, and a
// compiled formula is small enough to keep between evaluations.
//
// Running the program computes the value in exactly the order a one-pass
// evaluator would: operands from left to right, each operator checking and
// converting its operands after both are evaluated, every function argument
// before the function. A syntax failure is compiled as an instruction that fails
// where reading would have failed, after the code of the operands read before
// it, and reading stops there, as evaluation would.
import { DEPTH_ERROR, formulaError, MAX_EVALUATION_DEPTH } from "./formulaErrors";
import { checkTextLength, FORMULA_FUNCTIONS, type FormulaFunction } from "./formulaFunctions";
import {
  compactTokens,
  IDENT,
  lexFormula,
  NUM,
  OP,
  parseCellReference,
  STR,
  type FormulaToken,
  type TokenList,
} from "./formulaTokens";
import { coerceNumber, coerceText, RangeValue, type FormulaArgument, type FormulaValue } from "./formulaValues";

/** What a formula may read of its sheet. */
export interface FormulaContext {
  /** The value of a cell (0-based column, row); throws when the cell's own formula fails. */
  getCell(col: number, row: number): FormulaValue;
  /** Rows and columns the sheet holds; ranges are clipped to them. */
  readonly rowCount: number;
  readonly columnCount: number;
  /**
   * The values of a rectangle already clipped to the sheet (c1 ≤ c2, r1 ≤ r2),
   * read row by row through `getCell`; without it the range is read cell by cell.
   */
  getRange?(c1: number, r1: number, c2: number, r2: number): RangeValue;
}

/** A rectangle of cells a formula reads, as written (not clipped to a sheet). */
export interface CellArea {
  c1: number;
  r1: number;
  c2: number;
  r2: number;
}

export interface CompiledFormula {
  /** The formula's value in a context; never a range. */
  run: (ctx: FormulaContext) => FormulaValue;
  /** Every cell the formula may read, as rectangles with c1 ≤ c2 and r1 ≤ r2. */
  areas: CellArea[];
  /** The formula's token count, its work units per evaluation. */
  cost: number;
  /** The formula's work in a sheet of `workRows` × `workColumns`, kept by the evaluator (-1 before). */
  work: number;
  workRows: number;
  workColumns: number;
}

// Instructions; operands follow the opcode in the code list.
const CONST = 0; // k: push constants[k]
const CELL = 1; // col, row: push getCell
const RANGE = 2; // c1, r1, c2 (as written), r2 (as written): push the range
const ADD = 3;
const SUB = 4;
const MUL = 5;
const DIV = 6;
const MOD = 7;
const POW = 8;
const JOIN = 9; // "&"
const COMPARE = 10; // k: constants[k] is the operator
const NEG = 11;
const POS = 12;
const CALL = 13; // k, argc: constants[k] is the function
const FAIL = 14; // k: throw constants[k]

const COMPARISONS = new Set(["=", "<>", "<", ">", "<=", ">="]);

function plain(value: FormulaArgument): FormulaValue {
  if (value instanceof RangeValue) throw formulaError("#VALUE!");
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

/** The value of a number token: at least one digit and at most one point. */
function numberTokenValue(text: string): number | undefined {
  const point = text.indexOf(".");
  if (point !== -1 && text.indexOf(".", point + 1) !== -1) return undefined;
  if (text.length === (point === -1 ? 0 : 1)) return undefined;
  return Number(text);
}

const BINARY_CODES: Readonly<Record<string, number>> = { "+": ADD, "-": SUB, "*": MUL, "/": DIV, "%": MOD };

/**
 * The operand stack every run shares: a run starts where the runs it is nested
 * in (a cell read that evaluates another formula) stand, and gives its part
 * back when it ends, so running a formula allocates no stack of its own.
 */
const STACK: FormulaArgument[] = [];
let stackTop = 0;
/** Argument lists by count, reused: a function never runs a formula, so one list per count is never in use twice. */
const ARGUMENTS: FormulaArgument[][] = [];

/** Runs a compiled program against a context. */
function execute(code: readonly number[], constants: readonly unknown[], ctx: FormulaContext): FormulaValue {
  const base = stackTop;
  try {
    return executeFrom(base, code, constants, ctx);
  } finally {
    // No run pushes more than it has instructions; let go of what this one held.
    const end = Math.min(STACK.length, base + code.length + 1);
    for (let i = base; i < end; i++) STACK[i] = "";
    stackTop = base;
  }
}

function executeFrom(base: number, code: readonly number[], constants: readonly unknown[], ctx: FormulaContext): FormulaValue {
  const stack = STACK;
  let sp = base;
  const n = code.length;
  for (let pc = 0; pc < n; ) {
    const op = code[pc++];
    switch (op) {
      case CONST:
        stack[sp++] = constants[code[pc++]] as FormulaArgument;
        break;
      case CELL: {
        const col = code[pc++];
        const row = code[pc++];
        // A formula this cell runs stacks above this run's part.
        stackTop = sp;
        stack[sp++] = ctx.getCell(col, row);
        break;
      }
      case RANGE: {
        const c1 = code[pc++];
        const r1 = code[pc++];
        const c2 = Math.min(code[pc++], ctx.columnCount - 1);
        const r2 = Math.min(code[pc++], ctx.rowCount - 1);
        stackTop = sp;
        if (r1 > r2 || c1 > c2) stack[sp++] = new RangeValue([]);
        else if (ctx.getRange) stack[sp++] = ctx.getRange(c1, r1, c2, r2);
        else {
          const values: FormulaValue[] = [];
          for (let r = r1; r <= r2; r++) for (let c = c1; c <= c2; c++) values.push(ctx.getCell(c, r));
          stack[sp++] = new RangeValue(values);
        }
        break;
      }
      case ADD:
      case SUB:
      case MUL:
      case DIV:
      case MOD:
      case POW: {
        const a = plain(stack[sp - 2]);
        const b = plain(stack[sp - 1]);
        const x = coerceNumber(a);
        const y = coerceNumber(b);
        let result: number;
        if (op === ADD) result = x + y;
        else if (op === SUB) result = x - y;
        else if (op === MUL) result = x * y;
        else if (op === POW) result = x ** y;
        else if (y === 0) throw formulaError("#DIV/0!");
        else result = op === DIV ? x / y : x % y;
        stack[--sp - 1] = result;
        break;
      }
      case JOIN: {
        const text = coerceText(plain(stack[sp - 2])) + coerceText(plain(stack[sp - 1]));
        checkTextLength(text.length);
        stack[--sp - 1] = text;
        break;
      }
      case COMPARE: {
        const operator = constants[code[pc++]] as string;
        const a = plain(stack[sp - 2]);
        const b = plain(stack[sp - 1]);
        stack[--sp - 1] = compare(operator, a, b);
        break;
      }
      case NEG:
        stack[sp - 1] = -coerceNumber(plain(stack[sp - 1]));
        break;
      case POS:
        stack[sp - 1] = coerceNumber(plain(stack[sp - 1]));
        break;
      case CALL: {
        const fn = constants[code[pc++]] as FormulaFunction;
        const argc = code[pc++];
        let args = ARGUMENTS[argc];
        if (args === undefined) args = ARGUMENTS[argc] = new Array<FormulaArgument>(argc);
        for (let i = 0; i < argc; i++) args[i] = stack[sp - argc + i];
        sp -= argc;
        try {
          stack[sp++] = fn(args);
        } finally {
          for (let i = 0; i < argc; i++) args[i] = "";
        }
        break;
      }
      case FAIL:
        throw constants[code[pc++]];
    }
  }
  return plain(stack[sp - 1]);
}

export class FormulaParser {
  private readonly kinds: number[];
  private readonly values: string[];
  pos = 0;
  /** Set once reading met a failure; every level then stops reading. */
  private failed = false;
  private depth = 0;
  private readonly code: number[] = [];
  private readonly constants: unknown[] = [];
  private readonly areas: CellArea[] = [];

  /** Takes the formula text after its "=" (or its tokens) and the context it reads cells from. */
  constructor(
    formula: string | FormulaToken[],
    readonly ctx: FormulaContext,
  ) {
    const list: TokenList = typeof formula === "string" ? lexFormula(formula) : compactTokens(formula);
    this.kinds = list.kinds;
    this.values = list.values;
  }

  /** The token list of the formula. */
  get tokens(): FormulaToken[] {
    const types = ["num", "str", "ident", "op"] as const;
    return this.kinds.map((kind, i) => ({ type: types[kind], value: this.values[i] }));
  }

  peek(): FormulaToken | undefined {
    return this.tokens[this.pos];
  }

  next(): FormulaToken | undefined {
    return this.tokens[this.pos++];
  }

  /** Takes the given operator, or compiles a "#VALUE!" failure and gives false. */
  expectOp(op: string): boolean {
    const i = this.pos++;
    if (this.kinds[i] === OP && this.values[i] === op) return true;
    this.fail(formulaError("#VALUE!"));
    return false;
  }

  private peekOp(): string | undefined {
    return this.kinds[this.pos] === OP ? this.values[this.pos] : undefined;
  }

  private constant(value: unknown): number {
    this.constants.push(value);
    return this.constants.length - 1;
  }

  private emitConstant(value: unknown): void {
    this.code.push(CONST, this.constant(value));
  }

  private fail(error: unknown): void {
    this.failed = true;
    this.code.push(FAIL, this.constant(error));
  }

  /** The value of the whole formula; never a range. */
  parse(): FormulaValue {
    return this.compile().run(this.ctx);
  }

  /** Reads the whole formula into its program. */
  compile(): CompiledFormula {
    this.comparison();
    if (!this.failed && this.pos < this.kinds.length) this.fail(formulaError("#VALUE!"));
    const { code, constants } = this;
    return {
      run: (ctx) => execute(code, constants, ctx),
      areas: this.areas,
      cost: this.kinds.length + 1,
      work: -1,
      workRows: -1,
      workColumns: -1,
    };
  }

  comparison(): void {
    if (this.depth >= MAX_EVALUATION_DEPTH - 1) return this.fail(DEPTH_ERROR);
    this.depth++;
    this.concat();
    const op = this.peekOp();
    if (!this.failed && op !== undefined && COMPARISONS.has(op)) {
      this.pos++;
      this.concat();
      if (!this.failed) this.code.push(COMPARE, this.constant(op));
    }
    this.depth--;
  }

  concat(): void {
    this.additive();
    while (!this.failed && this.peekOp() === "&") {
      this.pos++;
      this.additive();
      if (!this.failed) this.code.push(JOIN);
    }
  }

  additive(): void {
    this.multiplicative();
    for (let op = this.peekOp(); !this.failed && (op === "+" || op === "-"); op = this.peekOp()) {
      this.pos++;
      this.multiplicative();
      if (!this.failed) this.code.push(BINARY_CODES[op]);
    }
  }

  multiplicative(): void {
    this.unary();
    for (let op = this.peekOp(); !this.failed && (op === "*" || op === "/" || op === "%"); op = this.peekOp()) {
      this.pos++;
      this.unary();
      if (!this.failed) this.code.push(BINARY_CODES[op]);
    }
  }

  unary(): void {
    // Signs are gathered in a loop, so a long run of them costs no stack; the
    // innermost sign applies first.
    const signs: string[] = [];
    for (let op = this.peekOp(); op === "-" || op === "+"; op = this.peekOp()) {
      signs.push(op);
      this.pos++;
    }
    this.power();
    if (this.failed) return;
    for (let i = signs.length - 1; i >= 0; i--) this.code.push(signs[i] === "-" ? NEG : POS);
  }

  power(): void {
    this.primary();
    if (this.failed || this.peekOp() !== "^") return;
    this.pos++;
    if (this.depth >= MAX_EVALUATION_DEPTH - 1) return this.fail(DEPTH_ERROR);
    this.depth++;
    this.unary();
    this.depth--;
    if (!this.failed) this.code.push(POW);
  }

  primary(): void {
    const i = this.pos++;
    if (i >= this.kinds.length) return this.fail(formulaError("#VALUE!"));
    const text = this.values[i];
    switch (this.kinds[i]) {
      case NUM: {
        const value = numberTokenValue(text);
        return value === undefined ? this.fail(formulaError("#VALUE!")) : this.emitConstant(value);
      }
      case STR:
        return this.emitConstant(text);
      case IDENT:
        return this.name(text);
      default:
        if (text !== "(") return this.fail(formulaError("#VALUE!"));
        this.comparison();
        if (!this.failed) this.expectOp(")");
    }
  }

  private name(name: string): void {
    if (name.length === 4 || name.length === 5) {
      const upper = name.toUpperCase();
      if (upper === "TRUE") return this.emitConstant(true);
      if (upper === "FALSE") return this.emitConstant(false);
    }
    if (this.peekOp() === "(") return this.call(name.toUpperCase());
    const start = parseCellReference(name);
    if (!start) return this.fail(formulaError("#NAME?"));
    if (this.peekOp() !== ":") return this.cell(start.col, start.row);
    this.pos++;
    const i = this.pos++;
    const end = this.kinds[i] === IDENT ? parseCellReference(this.values[i]) : undefined;
    if (!end) return this.fail(formulaError("#REF!"));
    this.range(start.col, start.row, end.col, end.row);
  }

  private call(upper: string): void {
    const fn = FORMULA_FUNCTIONS.get(upper);
    if (!fn) return this.fail(formulaError("#NAME?"));
    this.pos++;
    let argc = 0;
    if (this.peekOp() !== ")") {
      this.comparison();
      argc++;
      while (!this.failed && this.peekOp() === ",") {
        this.pos++;
        this.comparison();
        argc++;
      }
      if (this.failed || !this.expectOp(")")) return;
    } else {
      this.pos++;
    }
    this.code.push(CALL, this.constant(fn), argc);
  }

  private cell(col: number, row: number): void {
    if (row < 0 || col < 0) return this.emitConstant("");
    this.areas.push({ c1: col, r1: row, c2: col, r2: row });
    this.code.push(CELL, col, row);
  }

  /** The cells of a rectangle, clipped to the sheet when it runs, so a far corner costs nothing. */
  private range(colA: number, rowA: number, colB: number, rowB: number): void {
    const r1 = Math.max(0, Math.min(rowA, rowB));
    const rowEnd = Math.max(rowA, rowB);
    const c1 = Math.max(0, Math.min(colA, colB));
    const colEnd = Math.max(colA, colB);
    if (rowEnd >= 0 && colEnd >= 0) this.areas.push({ c1, r1, c2: colEnd, r2: rowEnd });
    this.code.push(RANGE, c1, r1, colEnd, rowEnd);
  }
}

/** Formula texts compiled lately, shared by every evaluation; cleared whole when full. */
const COMPILED = new Map<string, CompiledFormula>();
const COMPILED_LIMIT = 50_000;
/** Longer formulas are compiled each time rather than kept. */
const COMPILED_TEXT_LIMIT = 2_000;

/**
 * The compiled program of a formula cell's text (with its "="). A text that holds
 * a character outside the formula alphabet compiles to a formula that fails with
 * "#VALUE!". Compiling depends on the text alone, so results are kept for the
 * next evaluation: after an edit only the changed formulas are read again. The
 * whole cell text is the key, as the grid's own strings keep their hash.
 */
export function compileFormula(cellText: string): CompiledFormula {
  let compiled = COMPILED.get(cellText);
  if (compiled !== undefined) return compiled;
  try {
    compiled = new FormulaParser(cellText.slice(1), NO_CELLS).compile();
  } catch (error) {
    compiled = { run: failingRun(error), areas: [], cost: 1, work: -1, workRows: -1, workColumns: -1 };
  }
  if (cellText.length <= COMPILED_TEXT_LIMIT) {
    if (COMPILED.size >= COMPILED_LIMIT) COMPILED.clear();
    COMPILED.set(cellText, compiled);
  }
  return compiled;
}

function failingRun(error: unknown): () => never {
  return () => {
    throw error;
  };
}

/** The context of a formula compiled apart from any sheet; compiling reads no cell. */
const NO_CELLS: FormulaContext = { getCell: () => "", rowCount: 0, columnCount: 0 };

// Failures of a formula evaluation, and the limits that keep one evaluation bounded.

export type FormulaErrorCode = "#VALUE!" | "#DIV/0!" | "#NAME?" | "#REF!" | "#CIRC!";

/** A failure that the cell shows as its code. */
export class FormulaError extends Error {
  constructor(readonly code: FormulaErrorCode) {
    super(code);
    this.name = "FormulaError";
  }
}

/**
 * One shared instance per code. Failures are thrown often (a failing cell fails
 * every cell that reads it), and a new Error would capture a stack trace each time.
 */
const SHARED_ERRORS = new Map<FormulaErrorCode, FormulaError>();

export function formulaError(code: FormulaErrorCode): FormulaError {
  let error = SHARED_ERRORS.get(code);
  if (!error) {
    error = new FormulaError(code);
    SHARED_ERRORS.set(code, error);
  }
  return error;
}

/** Raised when formulas nest, or references chain, deeper than the evaluator follows. */
export class FormulaDepthError extends Error {
  constructor() {
    super("Formula nested too deeply");
    this.name = "FormulaDepthError";
  }
}

/** Raised when a formula would make a text longer than `MAX_FORMULA_TEXT_LENGTH`, or the work budget runs out. */
export class FormulaLimitError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FormulaLimitError";
  }
}

/** The text shown for any failure that is not a `FormulaError`. */
export const GENERIC_ERROR_TEXT = "#ERROR!";

/**
 * How deep one formula may nest (parenthesised and argument sub-expressions and
 * right operands of "^"), and how deep cell evaluations may nest inside one
 * another. Both are counted explicitly, so a hostile sheet ends in "#ERROR!"
 * long before the JavaScript stack runs out, on every engine.
 */
export const MAX_EVALUATION_DEPTH = 256;

/** The longest text a formula may make, as in common spreadsheet programs. */
export const MAX_FORMULA_TEXT_LENGTH = 32767;

/**
 * Work units one evaluation of a grid may spend: one per token of each formula
 * evaluated and one per cell a range reads. A normal sheet spends a small
 * fraction (200 × 50 formulas take about 250,000); past the budget every formula
 * not yet computed shows "#ERROR!". The budget is spent in well under a second.
 */
export const MAX_EVALUATION_WORK = 5_000_000;

export const DEPTH_ERROR = new FormulaDepthError();
export const TEXT_TOO_LONG = new FormulaLimitError("Text longer than 32,767 characters");
export const WORK_EXHAUSTED = new FormulaLimitError("Sheet too large to compute");

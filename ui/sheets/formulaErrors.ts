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

/** Raised when a formula would make a text longer than `MAX_FORMULA_TEXT_LENGTH`, or pass another limit below. */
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
 * The most work one formula may ask for: one unit per token, and per range one
 * unit and each cell it covers within the sheet. A formula over the limit shows
 * "#ERROR!" without running, and so does every formula that reads it; the rest
 * of the sheet is computed as usual. Known before the formula runs, so whether
 * a formula fails never depends on the order the sheet is evaluated in.
 */
export const MAX_FORMULA_WORK = 10_000_000;

/**
 * The most text the formulas of one sheet may make in all, in UTF-16 code units
 * (16 MB): a formula whose text would pass it shows "#ERROR!". Plain cell texts
 * do not count.
 */
export const MAX_SHEET_TEXT_LENGTH = 8 * 1024 * 1024;

/**
 * How much text the formula running now may still make before the sheet's
 * formulas pass `MAX_SHEET_TEXT_LENGTH`; no limit outside a sheet evaluation.
 * A text operation fails before it makes a longer text, so a sheet past its
 * limit makes no more large texts only to drop them.
 */
let sheetTextRoom = Infinity;

export function textRoom(): number {
  return sheetTextRoom;
}

/** Sets the room for the formula about to run; gives the room before, to set back after it. */
export function setTextRoom(room: number): number {
  const before = sheetTextRoom;
  sheetTextRoom = room;
  return before;
}

export const DEPTH_ERROR = new FormulaDepthError();
export const TEXT_TOO_LONG = new FormulaLimitError("Text longer than 32,767 characters");
export const WORK_EXHAUSTED = new FormulaLimitError("Formula reads too many cells");
export const SHEET_TEXT_EXHAUSTED = new FormulaLimitError("Formulas make too much text");

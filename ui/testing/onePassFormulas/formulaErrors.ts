// Failures of a formula evaluation.

export type FormulaErrorCode = "#VALUE!" | "#DIV/0!" | "#NAME?" | "#REF!" | "#CIRC!";

/** A failure that the cell shows as its code. */
export class FormulaError extends Error {
  constructor(readonly code: FormulaErrorCode) {
    super(code);
    this.name = "FormulaError";
  }
}

/** Raised when formulas nest, or references chain, deeper than the evaluator follows. */
export class FormulaDepthError extends Error {
  constructor() {
    super("Formula nested too deeply");
    this.name = "FormulaDepthError";
  }
}

/** The text shown for any failure that is not a `FormulaError`. */
export const GENERIC_ERROR_TEXT = "#ERROR!";

/**
 * How deep one evaluation may go, counted over parenthesised and argument
 * sub-expressions, right operands of "^" and nested cell evaluations. The
 * counter is explicit so a hostile sheet ends in "#ERROR!" long before the
 * JavaScript stack runs out, on every engine.
 */
export const MAX_EVALUATION_DEPTH = 256;

/** A depth counter shared by every parser and cell lookup of one sheet evaluation. */
export class EvaluationBudget {
  private depth = 0;

  constructor(private readonly limit: number = MAX_EVALUATION_DEPTH) {}

  /** Enters one level or throws `FormulaDepthError`; pair every successful call with `leave`. */
  enter(): void {
    if (this.depth >= this.limit) throw new FormulaDepthError();
    this.depth++;
  }

  leave(): void {
    this.depth--;
  }
}

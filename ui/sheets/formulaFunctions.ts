// The fifteen functions of the formula language.
import { formulaError, MAX_FORMULA_TEXT_LENGTH, SHEET_TEXT_EXHAUSTED, TEXT_TOO_LONG, textRoom } from "./formulaErrors";
import {
  coerceNumber,
  coerceText,
  numericArgValue,
  RangeValue,
  type FormulaArgument,
  type FormulaValue,
} from "./formulaValues";
import { isBlank } from "./sheetText";

export type FormulaFunction = (args: readonly FormulaArgument[]) => FormulaValue;

/** A call without its required argument; shown as "#ERROR!", not as a formula error code. */
export class MissingArgumentError extends Error {
  constructor(name: string) {
    super(`${name} needs an argument`);
    this.name = "MissingArgumentError";
  }
}

/** Refuses a text of this length: beyond the longest text a cell may hold, or the room the sheet has left. */
export function checkTextLength(length: number): void {
  if (length > MAX_FORMULA_TEXT_LENGTH) throw TEXT_TOO_LONG;
  if (length > textRoom()) throw SHEET_TEXT_EXHAUSTED;
}

/** A text a formula makes, refused as `checkTextLength` says. */
export function cappedText(text: string): string {
  checkTextLength(text.length);
  return text;
}

/**
 * A text's upper or lower case. Case conversion never shortens a text, so a
 * text already too long is refused before its converted copy is made.
 */
function convertedCase(text: string, upper: boolean): string {
  checkTextLength(text.length);
  return cappedText(upper ? text.toUpperCase() : text.toLowerCase());
}

function single(args: readonly FormulaArgument[], index: number): FormulaValue {
  const arg = args[index];
  if (arg instanceof RangeValue) throw formulaError("#VALUE!");
  return arg;
}

function required(name: string, args: readonly FormulaArgument[]): FormulaValue {
  if (args.length === 0) throw new MissingArgumentError(name);
  return single(args, 0);
}

function textArgument(args: readonly FormulaArgument[]): string {
  if (args.length === 0) throw formulaError("#VALUE!");
  return coerceText(single(args, 0));
}

function isTruthy(value: FormulaValue): boolean {
  if (typeof value === "boolean") return value;
  if (typeof value === "number") return value !== 0 && !Number.isNaN(value);
  return !isBlank(value) && value !== "0";
}

/**
 * The sum of the numbers of the arguments, added from left to right to 0. A range
 * met while the running sum is still 0 adds the sum the evaluator keeps for it,
 * which was added in the same order from 0, so the result is bit for bit the same.
 */
function sumOf(args: readonly FormulaArgument[]): number {
  let total = 0;
  for (const arg of args) {
    if (arg instanceof RangeValue) {
      if (total === 0) total = arg.sum();
      else for (const v of arg.values) total += numericArgValue(v) ?? 0;
    } else {
      const n = numericArgValue(arg);
      if (n !== undefined) total += n;
    }
  }
  return total;
}

function countOf(args: readonly FormulaArgument[]): number {
  let count = 0;
  for (const arg of args) {
    if (arg instanceof RangeValue) count += arg.totals.count;
    else if (numericArgValue(arg) !== undefined) count++;
  }
  return count;
}

/** The smallest or largest number of the arguments (the order does not change it); 0 when there are none. */
function extreme(args: readonly FormulaArgument[], pick: (a: number, b: number) => number, largest: boolean): number {
  let result = 0;
  let any = false;
  const take = (n: number) => {
    result = any ? pick(result, n) : n;
    any = true;
  };
  for (const arg of args) {
    if (arg instanceof RangeValue) {
      const totals = arg.totals;
      if (totals.count > 0) take(largest ? totals.max : totals.min);
    } else {
      const n = numericArgValue(arg);
      if (n !== undefined) take(n);
    }
  }
  return result;
}

function concat(args: readonly FormulaArgument[]): string {
  let text = "";
  for (const arg of args) {
    if (arg instanceof RangeValue) {
      for (const v of arg.values) {
        text += coerceText(v);
        checkTextLength(text.length);
      }
    } else {
      text += coerceText(arg);
      checkTextLength(text.length);
    }
  }
  return text;
}

const FUNCTIONS: Record<string, FormulaFunction> = {
  SUM: sumOf,
  AVERAGE: (args) => {
    const count = countOf(args);
    if (count === 0) throw formulaError("#DIV/0!");
    return sumOf(args) / count;
  },
  MIN: (args) => extreme(args, Math.min, false),
  MAX: (args) => extreme(args, Math.max, true),
  COUNT: countOf,
  COUNTA: (args) => {
    let count = 0;
    for (const arg of args) {
      if (arg instanceof RangeValue) count += arg.totals.nonBlank;
      else if (typeof arg !== "string" || !isBlank(arg)) count++;
    }
    return count;
  },
  IF: (args) => {
    if (args.length < 2) throw formulaError("#VALUE!");
    const condition = single(args, 0);
    const chosen = isTruthy(condition) ? 1 : 2;
    if (chosen >= args.length) return "";
    return single(args, chosen);
  },
  ROUND: (args) => {
    const value = coerceNumber(required("ROUND", args));
    const digits = args.length > 1 ? coerceNumber(single(args, 1)) : 0;
    const factor = 10 ** digits;
    // Math.round sends a tie toward positive infinity, as the sheet's ROUND does.
    return Math.round(value * factor) / factor;
  },
  ABS: (args) => Math.abs(coerceNumber(required("ABS", args))),
  SQRT: (args) => {
    const n = coerceNumber(required("SQRT", args));
    if (n < 0) throw formulaError("#VALUE!");
    return Math.sqrt(n);
  },
  CONCAT: concat,
  CONCATENATE: concat,
  UPPER: (args) => convertedCase(textArgument(args), true),
  LOWER: (args) => convertedCase(textArgument(args), false),
  LEN: (args) => textArgument(args).length,
};

/** Function table by upper-case name; a lookup never reaches inherited object members. */
export const FORMULA_FUNCTIONS: ReadonlyMap<string, FormulaFunction> = new Map(Object.entries(FUNCTIONS));

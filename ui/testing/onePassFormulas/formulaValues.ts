// Values of the formula language and their conversions.
import { FormulaError } from "./formulaErrors";
import { numericTextValue, shortestNumberText, isBlank } from "../../sheets/sheetText";

export type FormulaValue = number | string | boolean;

/** The values of a rectangle of cells, row by row; exists only as a function argument. */
export class RangeValue {
  constructor(readonly values: FormulaValue[]) {}
}

export type FormulaArgument = FormulaValue | RangeValue;

/** A number: booleans as 1 and 0, a blank text as 0, a numeric text by its value; other text throws "#VALUE!". */
export function coerceNumber(value: FormulaValue): number {
  if (typeof value === "number") return value;
  if (typeof value === "boolean") return value ? 1 : 0;
  const n = numericTextValue(value);
  if (n === undefined) throw new FormulaError("#VALUE!");
  return n;
}

/** A text: booleans as "TRUE" and "FALSE", numbers by their shortest text. */
export function coerceText(value: FormulaValue): string {
  if (typeof value === "boolean") return value ? "TRUE" : "FALSE";
  if (typeof value === "number") return shortestNumberText(value);
  return value;
}

/** Every value of the arguments, ranges flattened in order. */
export function flattenArgs(args: FormulaArgument[]): FormulaValue[] {
  const out: FormulaValue[] = [];
  for (const arg of args) {
    if (arg instanceof RangeValue) for (const v of arg.values) out.push(v);
    else out.push(arg);
  }
  return out;
}

/** The numbers among the arguments: booleans as 1 and 0, numeric texts by value; blank and other texts skipped. */
export function numericArgs(args: FormulaArgument[]): number[] {
  const out: number[] = [];
  for (const v of flattenArgs(args)) {
    if (typeof v === "number") out.push(v);
    else if (typeof v === "boolean") out.push(v ? 1 : 0);
    else if (!isBlank(v)) {
      const n = numericTextValue(v);
      if (n !== undefined) out.push(n);
    }
  }
  return out;
}

/**
 * The display text of a number: rounded to 12 significant digits (toPrecision
 * rounds the exact binary value, a tie away from zero), then written in its
 * shortest form. Infinities and NaN show "#VALUE!". Every 12-digit decimal in
 * the normal range reads back unchanged, so parsing and printing it drops only
 * trailing zeros; below the normal range the nearest double has fewer digits,
 * so there the digits are kept and only their trailing zeros dropped.
 */
export function formatFormulaNumber(n: number): string {
  if (!Number.isFinite(n)) return "#VALUE!";
  const rounded = n.toPrecision(12);
  if (Math.abs(Number(rounded)) >= 2 ** -1022 || n === 0) return shortestNumberText(Number(rounded));
  const [digits, exponent] = rounded.split("e");
  return `${shortestNumberText(Number(digits))}e${exponent}`;
}

// Values of the formula language and their conversions.
import { formulaError } from "./formulaErrors";
import { numericTextValue, shortestNumberText, isBlank } from "./sheetText";

export type FormulaValue = number | string | boolean;

/**
 * What the aggregate functions need of a range, over the numbers `numericArgs`
 * takes from it: their sum added in range order from 0, their count, smallest
 * and largest (0 when there are none), and how many values are not blank texts.
 */
export interface RangeTotals {
  sum: number;
  count: number;
  min: number;
  max: number;
  nonBlank: number;
}

/** The number `numericArgs` takes from one value, or undefined when it skips the value. */
export function numericArgValue(v: FormulaValue): number | undefined {
  if (typeof v === "number") return v;
  if (typeof v === "boolean") return v ? 1 : 0;
  return isBlank(v) ? undefined : numericTextValue(v);
}

/** Totals of a list of values, in order. */
export function totalsOf(values: readonly FormulaValue[]): RangeTotals {
  const totals: RangeTotals = { sum: 0, count: 0, min: 0, max: 0, nonBlank: 0 };
  for (const v of values) addToTotals(totals, v);
  return totals;
}

export function addToTotals(totals: RangeTotals, v: FormulaValue): void {
  if (typeof v !== "string" || !isBlank(v)) totals.nonBlank++;
  const n = numericArgValue(v);
  if (n === undefined) return;
  totals.sum += n;
  if (totals.count === 0) {
    totals.min = n;
    totals.max = n;
  } else {
    totals.min = Math.min(totals.min, n);
    totals.max = Math.max(totals.max, n);
  }
  totals.count++;
}

/** Where a range read from kept partial results takes its values and aggregates. */
export interface RangeSource {
  values(): readonly FormulaValue[];
  /** Count, smallest, largest and non-blank count; `sum` is not read. */
  totals(): RangeTotals;
  sum(): number;
}

/**
 * The values of a rectangle of cells, row by row; exists only as a function
 * argument. It holds either the values read, or a source that gives the
 * aggregates without making the values list unless a function asks for it.
 */
export class RangeValue {
  private list: readonly FormulaValue[] | undefined;
  private sums: RangeTotals | undefined;
  private readonly source: RangeSource | undefined;

  constructor(values: readonly FormulaValue[] | RangeSource) {
    if (Array.isArray(values)) this.list = values;
    else this.source = values as RangeSource;
  }

  get values(): readonly FormulaValue[] {
    this.list ??= this.source!.values();
    return this.list;
  }

  /** Count, smallest, largest and non-blank count of the values. */
  get totals(): RangeTotals {
    this.sums ??= this.source ? this.source.totals() : totalsOf(this.values);
    return this.sums;
  }

  /** The sum of the numbers `numericArgs` takes, added in range order from 0. */
  sum(): number {
    return this.source ? this.source.sum() : this.totals.sum;
  }
}

export type FormulaArgument = FormulaValue | RangeValue;

/** A number: booleans as 1 and 0, a blank text as 0, a numeric text by its value; other text throws "#VALUE!". */
export function coerceNumber(value: FormulaValue): number {
  if (typeof value === "number") return value;
  if (typeof value === "boolean") return value ? 1 : 0;
  const n = numericTextValue(value);
  if (n === undefined) throw formulaError("#VALUE!");
  return n;
}

/** A text: booleans as "TRUE" and "FALSE", numbers by their shortest text. */
export function coerceText(value: FormulaValue): string {
  if (typeof value === "boolean") return value ? "TRUE" : "FALSE";
  if (typeof value === "number") return shortestNumberText(value);
  return value;
}

/** Every value of the arguments, ranges flattened in order. */
export function flattenArgs(args: readonly FormulaArgument[]): FormulaValue[] {
  const out: FormulaValue[] = [];
  for (const arg of args) {
    if (arg instanceof RangeValue) for (const v of arg.values) out.push(v);
    else out.push(arg);
  }
  return out;
}

/** The numbers among the arguments: booleans as 1 and 0, numeric texts by value; blank and other texts skipped. */
export function numericArgs(args: readonly FormulaArgument[]): number[] {
  const out: number[] = [];
  for (const v of flattenArgs(args)) {
    const n = numericArgValue(v);
    if (n !== undefined) out.push(n);
  }
  return out;
}

/**
 * The display text of a number: rounded to 12 significant digits (toPrecision
 * rounds the exact binary value, a tie away from zero), then written in its
 * shortest form. Infinities and NaN show "#VALUE!".
 *
 * The text is the rounded digits without their trailing zeros, laid out by the
 * shortest-number-text rule. In the normal range that is what parsing and
 * printing the rounded value would give; below it (0.1^320) the nearest double
 * has fewer digits, and the 12 rounded digits still show (9.99988867183e-321).
 */
export function formatFormulaNumber(n: number): string {
  if (!Number.isFinite(n)) return "#VALUE!";
  // An integer of at most 12 digits is its own rounding.
  if (Number.isInteger(n) && n < 1e12 && n > -1e12) return shortestNumberText(n);
  let text = n.toPrecision(12);
  // From 10^-6 to below 10^12 the rounded digits come in fixed notation, laid out
  // as the shortest text lays them out once the trailing zeros go.
  if (text.indexOf("e") === -1) {
    if (text.indexOf(".") === -1) return text;
    let end = text.length;
    while (text.charCodeAt(end - 1) === 48) end--;
    if (text.charCodeAt(end - 1) === 46) end--;
    return end === text.length ? text : text.slice(0, end);
  }
  let sign = "";
  if (text.charCodeAt(0) === 45) {
    sign = "-";
    text = text.slice(1);
  }
  let exponent = 0;
  const e = text.indexOf("e");
  if (e !== -1) {
    exponent = Number(text.slice(e + 1));
    text = text.slice(0, e);
  }
  const point = text.indexOf(".");
  const whole = point === -1 ? text : text.slice(0, point);
  let digits = point === -1 ? whole : whole + text.slice(point + 1);
  // The value is 0.digits × 10^at.
  let at = whole.length + exponent;
  let lead = 0;
  while (lead < digits.length - 1 && digits.charCodeAt(lead) === 48) lead++;
  at -= lead;
  let end = digits.length;
  while (end > lead + 1 && digits.charCodeAt(end - 1) === 48) end--;
  digits = digits.slice(lead, end);
  const k = digits.length;
  if (k <= at && at <= 21) return sign + digits + "0".repeat(at - k);
  if (0 < at && at <= 21) return sign + digits.slice(0, at) + "." + digits.slice(at);
  if (-6 < at && at <= 0) return sign + "0." + "0".repeat(-at) + digits;
  const power = at - 1;
  return sign + digits[0] + (k > 1 ? "." + digits.slice(1) : "") + "e" + (power < 0 ? "-" : "+") + Math.abs(power);
}

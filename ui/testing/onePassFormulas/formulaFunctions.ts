// The fifteen functions of the formula language.
import { FormulaError } from "./formulaErrors";
import {
  coerceNumber,
  coerceText,
  flattenArgs,
  numericArgs,
  RangeValue,
  type FormulaArgument,
  type FormulaValue,
} from "./formulaValues";
import { isBlank } from "../../sheets/sheetText";

export type FormulaFunction = (args: FormulaArgument[]) => FormulaValue;

/** A call without its required argument; shown as "#ERROR!", not as a formula error code. */
export class MissingArgumentError extends Error {
  constructor(name: string) {
    super(`${name} needs an argument`);
    this.name = "MissingArgumentError";
  }
}

function single(args: FormulaArgument[], index: number): FormulaValue {
  const arg = args[index];
  if (arg instanceof RangeValue) throw new FormulaError("#VALUE!");
  return arg;
}

function required(name: string, args: FormulaArgument[]): FormulaValue {
  if (args.length === 0) throw new MissingArgumentError(name);
  return single(args, 0);
}

function textArgument(args: FormulaArgument[]): string {
  if (args.length === 0) throw new FormulaError("#VALUE!");
  return coerceText(single(args, 0));
}

function isTruthy(value: FormulaValue): boolean {
  if (typeof value === "boolean") return value;
  if (typeof value === "number") return value !== 0 && !Number.isNaN(value);
  return !isBlank(value) && value !== "0";
}

function sum(args: FormulaArgument[]): number {
  let total = 0;
  for (const n of numericArgs(args)) total += n;
  return total;
}

function extreme(args: FormulaArgument[], pick: (a: number, b: number) => number): number {
  const numbers = numericArgs(args);
  if (numbers.length === 0) return 0;
  let result = numbers[0];
  for (let i = 1; i < numbers.length; i++) result = pick(result, numbers[i]);
  return result;
}

function capText(text: string): string {
  if (text.length > 32767) throw new Error("text too long");
  return text;
}

function concat(args: FormulaArgument[]): string {
  let text = "";
  for (const v of flattenArgs(args)) text += coerceText(v);
  if (text.length > 32767) throw new Error("text too long");
  return text;
}

const FUNCTIONS: Record<string, FormulaFunction> = {
  SUM: sum,
  AVERAGE: (args) => {
    const numbers = numericArgs(args);
    if (numbers.length === 0) throw new FormulaError("#DIV/0!");
    let total = 0;
    for (const n of numbers) total += n;
    return total / numbers.length;
  },
  MIN: (args) => extreme(args, Math.min),
  MAX: (args) => extreme(args, Math.max),
  COUNT: (args) => numericArgs(args).length,
  COUNTA: (args) => flattenArgs(args).filter((v) => typeof v !== "string" || !isBlank(v)).length,
  IF: (args) => {
    if (args.length < 2) throw new FormulaError("#VALUE!");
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
    if (n < 0) throw new FormulaError("#VALUE!");
    return Math.sqrt(n);
  },
  CONCAT: concat,
  CONCATENATE: concat,
  UPPER: (args) => capText(textArgument(args).toUpperCase()),
  LOWER: (args) => capText(textArgument(args).toLowerCase()),
  LEN: (args) => textArgument(args).length,
};

/** Function table by upper-case name; a lookup never reaches inherited object members. */
export const FORMULA_FUNCTIONS: ReadonlyMap<string, FormulaFunction> = new Map(Object.entries(FUNCTIONS));

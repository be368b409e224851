// Splitting a formula (the text after its "=") into tokens.
import { isWhiteSpaceCode } from "../common/plainText";
import { formulaError } from "./formulaErrors";

export interface FormulaToken {
  type: "num" | "str" | "ident" | "op";
  /** The token's text; for `str` without its quotation marks, doubled marks made single. */
  value: string;
}

const SINGLE_OPS = "+-*/^%(),:=<>&";

function isDigitCode(c: number): boolean {
  return c >= 48 && c <= 57;
}

function isLetterCode(c: number): boolean {
  return (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
}

function isNameCode(c: number): boolean {
  return isLetterCode(c) || c === 95 || c === 36 || isDigitCode(c);
}


/** Token kinds of the compact form, indexes into `TOKEN_TYPES`. */
export const NUM = 0;
export const STR = 1;
export const IDENT = 2;
export const OP = 3;
const TOKEN_TYPES: FormulaToken["type"][] = ["num", "str", "ident", "op"];

/** A formula's tokens as two parallel lists (kinds and texts), which costs no object per token. */
export interface TokenList {
  kinds: number[];
  values: string[];
}

/** The compact tokens of a formula; a character outside the formula alphabet throws "#VALUE!". */
export function lexFormula(text: string): TokenList {
  const kinds: number[] = [];
  const values: string[] = [];
  const n = text.length;
  let i = 0;
  while (i < n) {
    const c = text.charCodeAt(i);
    if (isWhiteSpaceCode(c)) {
      i++;
    } else if (isDigitCode(c) || c === 46) {
      let j = i + 1;
      while (j < n && (isDigitCode(text.charCodeAt(j)) || text.charCodeAt(j) === 46)) j++;
      kinds.push(NUM);
      values.push(text.slice(i, j));
      i = j;
    } else if (c === 34) {
      // A text literal: copy runs between quotation marks in slices.
      let value = "";
      let start = i + 1;
      let j = start;
      for (;;) {
        const q = text.indexOf('"', j);
        if (q === -1) {
          value += text.slice(start);
          j = n;
          break;
        }
        if (text.charCodeAt(q + 1) === 34) {
          value += text.slice(start, q + 1);
          start = j = q + 2;
          continue;
        }
        value += text.slice(start, q);
        j = q + 1;
        break;
      }
      kinds.push(STR);
      values.push(value);
      i = j;
    } else if (isLetterCode(c) || c === 95 || c === 36) {
      let j = i + 1;
      while (j < n && isNameCode(text.charCodeAt(j))) j++;
      kinds.push(IDENT);
      values.push(text.slice(i, j));
      i = j;
    } else {
      const next = text.charCodeAt(i + 1);
      if ((c === 60 && (next === 61 || next === 62)) || (c === 62 && next === 61)) {
        kinds.push(OP);
        values.push(text.slice(i, i + 2));
        i += 2;
      } else if (SINGLE_OPS.includes(text[i])) {
        kinds.push(OP);
        values.push(text[i]);
        i++;
      } else {
        throw formulaError("#VALUE!");
      }
    }
  }
  return { kinds, values };
}

/** Tokens of a formula; a character outside the formula alphabet throws "#VALUE!". */
export function tokenizeFormula(text: string): FormulaToken[] {
  const { kinds, values } = lexFormula(text);
  return kinds.map((kind, i) => ({ type: TOKEN_TYPES[kind], value: values[i] }));
}

/** The compact form of a token list. */
export function compactTokens(tokens: readonly FormulaToken[]): TokenList {
  return { kinds: tokens.map((t) => TOKEN_TYPES.indexOf(t.type)), values: tokens.map((t) => t.value) };
}

export interface CellAddress {
  col: number;
  row: number;
}

/** The 0-based column of one to three ASCII letters: A is 0, Z 25, AA 26, ZZZ 18277. */
export function columnIndexFromLetters(letters: string): number {
  let n = 0;
  for (let i = 0; i < letters.length; i++) n = n * 26 + ((letters.charCodeAt(i) | 32) - 96);
  return n - 1;
}

/**
 * The cell a name refers to ("$" markers ignored): an optional "$", one to three
 * ASCII letters, an optional "$" and digits, filling the whole name; undefined
 * for any other name. Row 0 gives row index -1, which names no cell; very long
 * row numbers give an index past every grid.
 */
export function parseCellReference(name: string): CellAddress | undefined {
  const n = name.length;
  let i = name.charCodeAt(0) === 36 ? 1 : 0;
  const lettersStart = i;
  let col = 0;
  while (i < n && isLetterCode(name.charCodeAt(i))) {
    col = col * 26 + ((name.charCodeAt(i) | 32) - 96);
    i++;
  }
  const letters = i - lettersStart;
  if (letters < 1 || letters > 3) return undefined;
  if (name.charCodeAt(i) === 36) i++;
  const digitsStart = i;
  while (i < n && isDigitCode(name.charCodeAt(i))) i++;
  if (i === digitsStart || i !== n) return undefined;
  return { col: col - 1, row: Number(name.slice(digitsStart)) - 1 };
}

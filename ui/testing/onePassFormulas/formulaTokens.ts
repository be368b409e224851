// Splitting a formula (the text after its "=") into tokens.
import { FormulaError } from "./formulaErrors";

export interface FormulaToken {
  type: "num" | "str" | "ident" | "op";
  /** The token's text; for `str` without its quotation marks, doubled marks made single. */
  value: string;
}

const SINGLE_OPS = new Set(["+", "-", "*", "/", "^", "%", "(", ")", ",", ":", "=", "<", ">", "&"]);

function isDigit(ch: string): boolean {
  return ch >= "0" && ch <= "9";
}

function isLetter(ch: string): boolean {
  return (ch >= "A" && ch <= "Z") || (ch >= "a" && ch <= "z");
}

function isNameStart(ch: string): boolean {
  return isLetter(ch) || ch === "_" || ch === "$";
}

/** Tokens of a formula; a character outside the formula alphabet throws "#VALUE!". */
export function tokenizeFormula(text: string): FormulaToken[] {
  const tokens: FormulaToken[] = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (/\s/.test(ch)) {
      i++;
    } else if (isDigit(ch) || ch === ".") {
      let j = i + 1;
      while (j < text.length && (isDigit(text[j]) || text[j] === ".")) j++;
      tokens.push({ type: "num", value: text.slice(i, j) });
      i = j;
    } else if (ch === '"') {
      let value = "";
      let j = i + 1;
      while (j < text.length) {
        if (text[j] === '"') {
          if (text[j + 1] === '"') {
            value += '"';
            j += 2;
            continue;
          }
          j++;
          break;
        }
        value += text[j++];
      }
      tokens.push({ type: "str", value });
      i = j;
    } else if (isNameStart(ch)) {
      let j = i + 1;
      while (j < text.length && (isNameStart(text[j]) || isDigit(text[j]))) j++;
      tokens.push({ type: "ident", value: text.slice(i, j) });
      i = j;
    } else {
      const two = text.slice(i, i + 2);
      if (two === "<=" || two === "<>" || two === ">=") {
        tokens.push({ type: "op", value: two });
        i += 2;
      } else if (SINGLE_OPS.has(ch)) {
        tokens.push({ type: "op", value: ch });
        i++;
      } else {
        throw new FormulaError("#VALUE!");
      }
    }
  }
  return tokens;
}

const CELL_REFERENCE = /^\$?([A-Za-z]{1,3})\$?([0-9]+)$/;

export interface CellAddress {
  col: number;
  row: number;
}

/** The 0-based column of one to three ASCII letters: A is 0, Z 25, AA 26, ZZZ 18277. */
export function columnIndexFromLetters(letters: string): number {
  let n = 0;
  for (const ch of letters.toUpperCase()) n = n * 26 + (ch.charCodeAt(0) - 64);
  return n - 1;
}

/**
 * The cell a name refers to ("$" markers ignored), or undefined when the name is
 * not a cell reference. Row 0 gives row index -1, which names no cell; very long
 * row numbers give an index past every grid.
 */
export function parseCellReference(name: string): CellAddress | undefined {
  const match = CELL_REFERENCE.exec(name);
  if (!match) return undefined;
  return { col: columnIndexFromLetters(match[1]), row: Number(match[2]) - 1 };
}

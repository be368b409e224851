// Sheets built to blow up an evaluation: each evaluates within the text caps and
// the work limit, and its page's words can still be counted (as every save does).
import { describe, expect, it } from "vitest";
import { countContentWords } from "../projects/wordCount";
import { evaluateSheet } from "./evaluateSheet";
import { MAX_FORMULA_TEXT_LENGTH, MAX_SHEET_TEXT_LENGTH } from "./formulaErrors";
import { parseSheet, serializeSheet } from "./sheetContent";

const column = (n: number, cell: (row: number) => string) => Array.from({ length: n }, (_, i) => [cell(i + 1)]);

/** A1 holds "xy"; each next cell doubles the one above: `=A1&A1`, `=A2&A2`, … */
const doublingChain = (n: number, join: (ref: string) => string) =>
  column(n, (row) => (row === 1 ? "xy" : join(`A${row - 1}`)));

describe("hostile sheets", () => {
  it.each([
    ["&", (ref: string) => `=${ref}&${ref}`],
    ["CONCAT", (ref: string) => `=CONCAT(${ref},${ref})`],
    ["UPPER of CONCATENATE", (ref: string) => `=UPPER(CONCATENATE(${ref},${ref}))`],
  ])("a doubling chain with %s stops at 32,767 characters with #ERROR!", (_name, join) => {
    const out = evaluateSheet(doublingChain(32, join));
    // Row k holds 2^k characters: row 14 holds 16,384, row 15 would hold 32,768.
    expect(out[13][0].length).toBe(16384);
    expect(out.slice(14).every(([cell]) => cell === "#ERROR!")).toBe(true);
    expect(Math.max(...out.map(([cell]) => cell.length))).toBeLessThanOrEqual(MAX_FORMULA_TEXT_LENGTH);
  });

  it("a text of exactly 32,767 characters is still made", () => {
    const out = evaluateSheet([["x".repeat(32766), `=A1&"y"`, `=A1&"yz"`]]);
    expect(out[0][1].length).toBe(32767);
    expect(out[0][2]).toBe("#ERROR!");
  });

  it.each([
    // [name, rows, check]
    [
      "8,000 running sums of the column beside",
      Array.from({ length: 8000 }, (_, i) => [String(i + 1), `=SUM(A$1:A${i + 1})`]),
      (out: string[][]) => out.every(([, sum], i) => sum === String(((i + 1) * (i + 2)) / 2)),
    ],
    [
      "8,000 cells each summing every cell above",
      column(8000, (row) => (row === 1 ? "1" : `=SUM(A1:A${row - 1})`)),
      (out: string[][]) => out[1][0] === "1" && out[10][0] === "512" && out[7999][0] === "#VALUE!",
    ],
    [
      "8,000 counts and averages of a growing range",
      Array.from({ length: 8000 }, (_, i) => [String(i), `=COUNT(A$1:A${i + 1})+AVERAGE(A$1:A${i + 1})*0+MAX(A$1:A${i + 1})`]),
      (out: string[][]) => out.every(([, cell], i) => cell === String(2 * i + 1)),
    ],
  ])("%s computes every cell", (_name, rows, check) => {
    expect(check(evaluateSheet(rows))).toBe(true);
  });

  it("8,000 sums of every cell below compute every cell, an unrelated formula among them", () => {
    // Each range starts on another row: 32 million cells covered in all, read from kept column totals.
    const rows = Array.from({ length: 8000 }, (_, i) => [String(i + 1), `=SUM(A${i + 1}:A8000)`, i === 4000 ? "=1+1" : ""]);
    const out = evaluateSheet(rows);
    const total = (from: number) => ((8000 + from) * (8000 - from + 1)) / 2;
    expect(out.every(([, cell], i) => cell === String(total(i + 1)))).toBe(true);
    expect(out[4000][2]).toBe("2");
  });

  it("a formula asking for more than its work limit fails alone, with the formulas that read it", () => {
    // 100 × 1,000 cells; the formula names that area 110 times, past 10 million cells.
    const rows = Array.from({ length: 100 }, () => Array.from({ length: 1000 }, () => "1"));
    rows[0] = [`=SUM(${Array.from({ length: 110 }, () => "B2:ALL100").join(",")})`, "=A1+1", "=1+1", "=SUM(B2:ALL100)"];
    while (rows[0].length < 1000) rows[0].push("1");
    const out = evaluateSheet(rows);
    expect(out[0].slice(0, 4)).toEqual(["#ERROR!", "#ERROR!", "2", String(99 * 999)]);
  });

  it("4,000 upper-cased copies of a 32,767-character text stop at the sheet's text limit", () => {
    const rows = [["ab".repeat(16383) + "c", "=1+1"], ...Array.from({ length: 4000 }, () => ["=UPPER($A$1)", "=LEN(A1)"])];
    // Past the limit a formula no longer makes a long text, not even one it would only measure.
    rows.push(["=LEN(UPPER($A$1))", "=LEN(A1)"]);
    const out = evaluateSheet(rows);
    expect(out[4001][0]).toBe("#ERROR!");
    out.pop();
    const made = out.slice(1).filter(([cell]) => cell.length === 32767).length;
    expect(made).toBe(Math.floor(MAX_SHEET_TEXT_LENGTH / 32767));
    expect(out.slice(1 + made).every(([cell]) => cell === "#ERROR!")).toBe(true);
    expect(out[0][1]).toBe("2");
    expect(out.slice(1).every(([, len]) => len === "32767")).toBe(true);
  });

  it.each([
    ["doubling chain", doublingChain(31, (ref) => `=${ref}&${ref}`), 31],
    ["running sums", column(6000, (row) => `=SUM(A1:A${row - 1})+1`), 6000],
    ["a formula nested 100,000 deep", [["=" + "(".repeat(100000) + "1" + ")".repeat(100000)]], 1],
  ])("the %s page counts its words and keeps its content", (_name, rows, words) => {
    const content = serializeSheet(rows);
    expect(countContentWords(content)).toBe(words);
    expect(parseSheet(content).rows).toEqual(rows);
  });
});

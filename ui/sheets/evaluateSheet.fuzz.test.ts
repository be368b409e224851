// Random sheets checked against the plain one-pass evaluator: same display text
// in every cell, whatever the formulas, their failures and their circles.
import { describe, expect, it } from "vitest";
import { evaluateSheet as onePassEvaluate } from "../testing/onePassFormulas/evaluateSheet";
import { formatFormulaNumber as parseAndPrint } from "../testing/onePassFormulas/formulaValues";
import { evaluateSheet } from "./evaluateSheet";
import { formatFormulaNumber } from "./formulaValues";
import { random, randomSheet, randomTallSheet } from "../testing/randomSheets";

describe("evaluateSheet on random sheets", () => {
  it("gives the one-pass evaluator's display text in every cell of 4,000 sheets", () => {
    const mismatches: string[] = [];
    for (let seed = 1; seed <= 4000 && mismatches.length < 5; seed++) {
      const rows = randomSheet(seed);
      const expected = onePassEvaluate(rows);
      const actual = evaluateSheet(rows);
      if (JSON.stringify(actual) !== JSON.stringify(expected)) {
        mismatches.push(`seed ${seed}: ${JSON.stringify(rows)}\n got ${JSON.stringify(actual)}\n want ${JSON.stringify(expected)}`);
      }
    }
    expect(mismatches).toEqual([]);
  });

  it("gives the one-pass evaluator's display text on 600 tall sheets of long ranges and mixed magnitudes", () => {
    const mismatches: string[] = [];
    for (let seed = 1; seed <= 600 && mismatches.length < 3; seed++) {
      const rows = randomTallSheet(seed);
      const expected = onePassEvaluate(rows);
      const actual = evaluateSheet(rows);
      if (JSON.stringify(actual) !== JSON.stringify(expected)) {
        mismatches.push(`seed ${seed}: ${JSON.stringify(rows)}\n got ${JSON.stringify(actual)}\n want ${JSON.stringify(expected)}`);
      }
    }
    expect(mismatches).toEqual([]);
  });

  const suffixSums = (height: number, value: (row: number) => string, formula = (row: number) => `=SUM(A${row}:A${height})`) =>
    Array.from({ length: height }, (_, i) => [value(i + 1), formula(i + 1), i === height / 2 ? "=1+1" : ""]);
  const mixed = ["1e16", "1", "-1e16", "0.1", "0.7", "-3", "x", "2.5e-3"];
  // `&""` shows a number's every digit, not only the 12 the display keeps.
  const exactSum = (range: string) => `=SUM(${range})&""`;
  it.each([
    ["4,000 sums of every cell below", suffixSums(4000, (row) => String(row))],
    ["4,000 sums of every cell below, of mixed magnitudes", suffixSums(4000, (row) => mixed[row % mixed.length], (row) => exactSum(`A${row}:A4000`))],
    ["2,000 sums of two columns from each row down", suffixSums(2000, (row) => mixed[(row * 3) % mixed.length], (row) => exactSum(`A${row}:C2000`))],
    ["2,000 sums of every cell below, of integers past 2^53", suffixSums(2000, (row) => String(2 ** 52 + row), (row) => exactSum(`A${row}:A2000`))],
    ["40 sums of negative zeros", suffixSums(40, () => "-0", (row) => `=1/SUM(A${row}:A40)>0`)],
    [
      "2,000 counts, minima, maxima and averages of every cell below",
      suffixSums(2000, (row) => mixed[row % mixed.length], (row) => `=COUNT(A${row}:A2000)&MIN(A${row}:A2000)&MAX(A${row}:A2000)&AVERAGE(A${row}:A2000)&COUNTA(A${row}:A2000)`),
    ],
    ["2,000 running sums of decimals", suffixSums(2000, (row) => mixed[row % 8 === 0 ? 3 : row % 8], (row) => exactSum(`A$1:A${row}`))],
    ["2,000 sums over a failing cell", suffixSums(2000, (row) => (row === 1500 ? "=1/0" : String(row)))],
    [
      "2,000 sums over two failing cells of one row",
      Array.from({ length: 2000 }, (_, i) => [
        i === 1499 ? "=1/0" : String(i),
        i === 1499 ? "=FOO()" : i === 1600 ? '="a"+1' : "1",
        `=SUM(A${i + 1}:B2000)`,
      ]),
    ],
  ])("gives the one-pass evaluator's display text: %s", (_name, rows) => {
    expect(evaluateSheet(rows)).toEqual(onePassEvaluate(rows));
  });

  it("gives the same grid when a sheet is evaluated again", () => {
    for (let seed = 5001; seed <= 5300; seed++) {
      const rows = randomSheet(seed);
      expect(evaluateSheet(rows)).toEqual(evaluateSheet(rows));
    }
  });
});

describe("formatFormulaNumber on random numbers", () => {
  it("gives the text of rounding to 12 digits, parsing and printing shortest, for 50,000 doubles", () => {
    const next = random(99);
    const bits = new DataView(new ArrayBuffer(8));
    const mismatches: string[] = [];
    for (let i = 0; i < 50000 && mismatches.length < 5; i++) {
      let x: number;
      if (i % 3 === 0) {
        // Any bit pattern: subnormals, huge and tiny values, NaN and the infinities.
        bits.setUint32(0, Math.floor(next() * 2 ** 32));
        bits.setUint32(4, Math.floor(next() * 2 ** 32));
        x = bits.getFloat64(0);
      } else if (i % 3 === 1) {
        x = (Math.floor(next() * 1e15) + 0.5) / 10 ** Math.floor(next() * 30 - 8);
      } else {
        x = (next() - 0.5) * 10 ** Math.floor(next() * 50 - 25);
      }
      if (formatFormulaNumber(x) !== parseAndPrint(x)) mismatches.push(`${x}: ${formatFormulaNumber(x)} vs ${parseAndPrint(x)}`);
    }
    expect(mismatches).toEqual([]);
  });

  it("keeps the 12 rounded digits below the normal range, for 5,000 subnormal doubles", () => {
    const next = random(7);
    const mismatches: string[] = [];
    for (let i = 0; i < 5000 && mismatches.length < 5; i++) {
      // Multiples of the smallest double, spread over every size below the normal range.
      const x = Math.floor(next() * 2 ** Math.floor(next() * 53)) * 2 ** -1074 * (next() < 0.5 ? -1 : 1);
      if (formatFormulaNumber(x) !== parseAndPrint(x)) mismatches.push(`${x}: ${formatFormulaNumber(x)} vs ${parseAndPrint(x)}`);
    }
    expect(mismatches).toEqual([]);
  });
});

// Random sheets checked against the plain one-pass evaluator: same display text
// in every cell, whatever the formulas, their failures and their circles.
import { describe, expect, it } from "vitest";
import { evaluateSheet as onePassEvaluate } from "../testing/onePassFormulas/evaluateSheet";
import { formatFormulaNumber as parseAndPrint } from "../testing/onePassFormulas/formulaValues";
import { evaluateSheet } from "./evaluateSheet";
import { formatFormulaNumber } from "./formulaValues";
import { random, randomSheet } from "../testing/randomSheets";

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
});

import { describe, expect, it } from "vitest";
import { formulaGenerator, PLAIN, random } from "../testing/randomSheets";
import { evaluateSheet } from "./evaluateSheet";
import { recalculateSheet, type SheetResult } from "./recalculateSheet";

function editedSheet(seed: number) {
  const next = random(seed);
  const height = 2 + Math.floor(next() * 12);
  const width = 1 + Math.floor(next() * 7);
  const formula = formulaGenerator(next, height, width);
  const share = next();
  const cell = () => (next() < share ? formula() : PLAIN[Math.floor(next() * PLAIN.length)]);
  const rows = Array.from({ length: height }, () => Array.from({ length: width }, cell));
  return { next, rows, cell, height, width };
}

describe("recalculateSheet", () => {
  it("gives evaluateSheet's grid after each of 4,000 random single-cell edits", () => {
    const mismatches: string[] = [];
    let partial = 0;
    let edits = 0;
    for (let seed = 1; seed <= 200 && mismatches.length < 3; seed++) {
      const { next, rows: start, cell, height, width } = editedSheet(seed);
      let rows = start;
      let result: SheetResult = recalculateSheet(null, rows);
      for (let edit = 0; edit < 20 && mismatches.length < 3; edit++) {
        const r = Math.floor(next() * height);
        const c = Math.floor(next() * width);
        const before = rows[r][c];
        // Mostly a new text; sometimes the same one, or a cell typed a character longer or shorter.
        const roll = next();
        const text = roll < 0.1 ? before : roll < 0.3 ? before + "1" : roll < 0.4 ? before.slice(0, -1) : cell();
        rows = rows.slice();
        rows[r] = rows[r].slice();
        rows[r][c] = text;
        result = recalculateSheet(result, rows);
        edits++;
        if (result.partial) partial++;
        const expected = evaluateSheet(rows);
        if (JSON.stringify(result.shown) !== JSON.stringify(expected)) {
          mismatches.push(`seed ${seed} edit ${edit} (${r}, ${c}): ${JSON.stringify(rows)}\n got ${JSON.stringify(result.shown)}\n want ${JSON.stringify(expected)}`);
        }
      }
    }
    expect(mismatches).toEqual([]);
    expect(edits).toBe(4000);
    // Most edits reach only part of the sheet, so the partial path is the one tested.
    expect(partial).toBeGreaterThan(edits / 3);
  });

  it.each([
    ["a circle made and broken", [["1", "=A1+1"], ["=B1*2", "=A2"]], [[0, 0, "=A2"], [0, 0, "5"], [1, 1, "=B2"], [1, 1, "7"]]],
    ["a longer row or a new row", [["1", "=A1"]], [[0, 0, "2"]]],
    ["a cell read by a far range", [["1", ""], ["", "=SUM(A1:A500)"]], [[0, 0, "4"], [0, 0, "x"], [1, 0, "=B2"]]],
  ] as [string, string[][], [number, number, string][]][])("matches a whole evaluation: %s", (_name, start, edits) => {
    let rows = start.map((row) => [...row]);
    let result = recalculateSheet(null, rows);
    for (const [r, c, text] of edits) {
      rows = rows.map((row) => [...row]);
      rows[r][c] = text;
      result = recalculateSheet(result, rows);
      expect(result.shown).toEqual(evaluateSheet(rows));
    }
    const grown = [...rows.map((row) => [...row, "=A1"]), rows[0].map(() => "=A1+1").concat("3")];
    expect(recalculateSheet(result, grown).shown).toEqual(evaluateSheet(grown));
  });

  it("computes a sheet near the work budget whole, and gives its outcome", () => {
    // 60 formulas each reading their own range of about 100,000 cells: past the budget.
    const rows = Array.from({ length: 1000 }, (_, r) =>
      Array.from({ length: 100 }, (_, c) => (r === 0 && c < 60 ? `=SUM(A${c + 2}:CV1000)` : String(c))),
    );
    let result = recalculateSheet(null, rows);
    expect(result.reusable).toBe(false);
    const edited = rows.slice();
    edited[5] = rows[5].slice();
    edited[5][3] = "9";
    result = recalculateSheet(result, edited);
    expect(result.partial).toBe(false);
    expect(result.shown).toEqual(evaluateSheet(edited));
    expect(result.shown[0]).toContain("#ERROR!");
  });

  it("keeps the identity of rows that show nothing new", () => {
    const rows = [["1", "=A1*2"], ["5", "=A2"], ["x", "y"]];
    const first = recalculateSheet(null, rows);
    const edited = [rows[0], ["6", "=A2"], rows[2]];
    const second = recalculateSheet(first, edited);
    expect(second.partial).toBe(true);
    expect(second.shown[0]).toBe(first.shown[0]);
    expect(second.shown[2]).toBe(first.shown[2]);
    expect(second.shown[1]).toEqual(["6", "6"]);
  });
});

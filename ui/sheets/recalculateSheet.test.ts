import { describe, expect, it } from "vitest";
import { formulaGenerator, PLAIN, random, randomTallSheet } from "../testing/randomSheets";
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

  it("gives evaluateSheet's grid after each of 1,000 random edits of tall sheets of long ranges", () => {
    const mismatches: string[] = [];
    for (let seed = 1; seed <= 100 && mismatches.length < 3; seed++) {
      const next = random(seed + 7000);
      let rows = randomTallSheet(seed);
      // New cell texts come from another tall sheet of the same kind.
      const donor = randomTallSheet(seed + 5000);
      let result = recalculateSheet(null, rows);
      for (let edit = 0; edit < 10 && mismatches.length < 3; edit++) {
        const r = Math.floor(next() * rows.length);
        const c = Math.floor(next() * rows[0].length);
        const from = donor[Math.floor(next() * donor.length)];
        rows = rows.slice();
        rows[r] = rows[r].slice();
        rows[r][c] = from[Math.floor(next() * from.length)];
        result = recalculateSheet(result, rows);
        const expected = evaluateSheet(rows);
        if (JSON.stringify(result.shown) !== JSON.stringify(expected)) {
          mismatches.push(`seed ${seed} edit ${edit} (${r}, ${c}): ${JSON.stringify(rows)}\n got ${JSON.stringify(result.shown)}\n want ${JSON.stringify(expected)}`);
        }
      }
    }
    expect(mismatches).toEqual([]);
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

  it("computes a sheet whole when an edit takes its formulas' texts past the sheet's limit, and gives its outcome", () => {
    // 256 upper-cased copies of a 32,767-character text come just under the limit.
    const long = "ab".repeat(16383) + "c";
    const rows = [[long, "=LOWER(C1)", "x"], ...Array.from({ length: 256 }, () => ["=UPPER($A$1)", "", ""])];
    let result = recalculateSheet(null, rows);
    expect(result.reusable).toBe(true);
    expect(result.shown[256][0]).toBe(long.toUpperCase());
    // B1 now makes a long text too: evaluated whole, B1 (met first) gets it and the last copy fails.
    const edited = [[long, "=LOWER(C1)", long], ...rows.slice(1)];
    result = recalculateSheet(result, edited);
    expect(result.partial).toBe(false);
    expect(result.reusable).toBe(false);
    expect(result.shown[0][1]).toBe(long);
    expect(result.shown[256][0]).toBe("#ERROR!");
    expect(result.shown).toEqual(evaluateSheet(edited));
    // Nothing to start from after the limit was met: the next edit is evaluated whole too.
    const shorter = [[long, "=LOWER(C1)", "y"], ...rows.slice(1)];
    result = recalculateSheet(result, shorter);
    expect(result.partial).toBe(false);
    expect(result.shown).toEqual(evaluateSheet(shorter));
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

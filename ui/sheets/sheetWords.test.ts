import { describe, expect, it } from "vitest";
import { countWords } from "../common/plainText";
import { random, randomSheet, randomTallSheet } from "../testing/randomSheets";
import { evaluateSheet } from "./evaluateSheet";
import { serializeSheet } from "./sheetContent";
import { countSheetWords, countStoredSheetWords } from "./sheetWords";
import { rowsToText } from "./textConversions";

/** The count as it reads: the words of the plain text of the display grid. */
const wordsOfText = (rows: string[][]) => countWords(rowsToText(evaluateSheet(rows)));

const SPACING = ["a b", " two  words ", "\u00a0", "x\u200by", "\ufeff", "\t", "a\nb", "=CONCAT(\"a \",\"b\")", '=" "', "=A1&B1", "=1/0", ""];

describe("countSheetWords", () => {
  it.each([
    ["one word per cell", [["a", "b"], ["c", "d"]], 4],
    ["blank rows and cells", [["", " "], ["", ""]], 0],
    ["formula results", [['=CONCAT("a b ","c")', "=1/0"]], 4],
    ["a circle", [["=B1", "=A1"]], 2],
  ])("%s", (_name, rows, words) => {
    expect(countSheetWords(rows)).toBe(words);
    expect(wordsOfText(rows)).toBe(words);
  });

  it("counts what the plain text of the display grid holds, for random sheets", () => {
    for (let seed = 1; seed <= 300; seed++) {
      const sheet = seed % 3 === 0 ? randomTallSheet(seed) : randomSheet(seed);
      expect(countSheetWords(sheet), `seed ${seed}`).toBe(wordsOfText(sheet));
    }
    for (let seed = 1; seed <= 100; seed++) {
      const next = random(seed);
      const sheet = Array.from({ length: 4 }, () => Array.from({ length: 3 }, () => SPACING[Math.floor(next() * SPACING.length)]));
      expect(countSheetWords(sheet), `spacing seed ${seed}`).toBe(wordsOfText(sheet));
    }
  });

  it("counts each stored text for itself, also right after another", () => {
    const two = serializeSheet([["a b", ""]]);
    const three = serializeSheet([["a b", "c"]]);
    expect([two, three, three, two].map(countStoredSheetWords)).toEqual([2, 3, 3, 2]);
  });
});

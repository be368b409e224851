import { describe, expect, it } from "vitest";
import { serializeSheet } from "../sheets/sheetContent";
import { countContentWords } from "./wordCount";

describe("countContentWords", () => {
  it.each([
    ["empty", "", 0],
    ["absent", undefined, 0],
    ["html", "<p>one</p><p>two</p>", 2],
    ["sheet with a failing formula", serializeSheet([["=1/0", ""], ["", ""]]), 1],
    ["new empty sheet", serializeSheet(Array.from({ length: 8 }, () => ["", "", "", "", ""])), 0],
    ["sheet by evaluated value", serializeSheet([["=CONCAT(\"a \",\"b c\")", "7"]]), 4],
    ["empty character list", '{"type":"characters","characters":[]}', 0],
    ["empty citation list", '{"type":"citations","citations":[]}', 0],
    ["citation with author and year", '{"type":"citations","citations":[{"author":"Eco","year":"1980"}]}', 2],
    ["broken JSON as HTML", "{ not json", 3],
  ])("%s", (_name, content, words) => {
    expect(countContentWords(content)).toBe(words);
  });
});

import { describe, expect, it } from "vitest";
import { columnLetters, createSheet, isSheetContent, parseSheet, serializeSheet } from "./sheetContent";
import { parseCsv, parseTsv, rowsToCsv, rowsToText } from "./textConversions";

const NEW_ROWS = createSheet().rows;

describe("isSheetContent and parseSheet", () => {
  it.each([
    ['{"type":"sheet"}', true, NEW_ROWS],
    ['\n  {"type":"sheet"}', true, NEW_ROWS],
    ["{not json", false, NEW_ROWS],
    ['{"type":"Sheet","rows":[["a"]]}', false, NEW_ROWS],
    ['\uFEFF{"type":"sheet","rows":[["a"]]}', false, NEW_ROWS],
    ["null", false, NEW_ROWS],
    ["<p>{}</p>", false, NEW_ROWS],
    ['{"type":"sheet","rows":[]}', true, NEW_ROWS],
    ['{"type":"sheet","rows":[[]]}', true, [[""]]],
    ['{"type":"sheet","rows":[["a"],["b","c","d"]]}', true, [["a", "", ""], ["b", "c", "d"]]],
    ['{"type":"sheet","rows":[[1,null,true],"x"]}', true, [["1", "", "true"], ["", "", ""]]],
    ['{"type":"sheet","rows":[[[1,[2,null]],{"a":1},1e400]]}', true, [["1,2,", "[object Object]", "Infinity"]]],
  ])("%j is a sheet: %s", (content, isSheet, rows) => {
    expect(isSheetContent(content)).toBe(isSheet);
    expect(parseSheet(content).rows).toEqual(rows);
  });

  it("answers for the text asked about, also right after another text of the same length", () => {
    const sheet = '{"type":"sheet","rows":[["a"]]}';
    const other = '{"type":"shoet","rows":[["a"]]}';
    expect([sheet, other, other, sheet, sheet, "<p>x</p>"].map(isSheetContent)).toEqual([true, false, false, true, true, false]);
  });

  it("reads each text for itself, also right after another text of the same length", () => {
    const a = '{"type":"sheet","rows":[["a","b"],["c"]]}';
    const b = '{"type":"sheet","rows":[["x","y"],["z"]]}';
    expect([a, b, a, a].map((content) => parseSheet(content).rows)).toEqual([
      [["a", "b"], ["c", ""]],
      [["x", "y"], ["z", ""]],
      [["a", "b"], ["c", ""]],
      [["a", "b"], ["c", ""]],
    ]);
  });

  it("reads column widths, one per column", () => {
    const content = '{"type":"sheet","rows":[["","","","","",""]],"colWidths":[30,1000,"120","",null,true,77]}';
    expect(parseSheet(content).colWidths).toEqual([60, 600, 120, 60, 96, 96]);
    expect(parseSheet('{"type":"sheet","rows":[[""]],"colWidths":[100.5,"Infinity"]}').colWidths).toEqual([100.5]);
    expect(parseSheet('{"type":"sheet","rows":[],"colWidths":[]}').colWidths).toEqual([96, 96, 96, 96, 96]);
    expect(parseSheet('{"type":"sheet","rows":[["a"]]}')).not.toHaveProperty("colWidths");
  });

  it("survives hostile nesting", () => {
    const deep = '{"type":"sheet","rows":[[' + "[".repeat(100000) + "]".repeat(100000) + "]]}";
    expect(() => parseSheet(deep)).not.toThrow();
  });

  it("writes the exact stored text", () => {
    expect(serializeSheet([["a", 'b"c']])).toBe('{"type":"sheet","rows":[["a","b\\"c"]]}');
    expect(serializeSheet([["a", "b"]], [96, 120])).toBe('{"type":"sheet","rows":[["a","b"]],"colWidths":[96,120]}');
    expect(serializeSheet([["\u0001\t\ud800é"]], [])).toBe('{"type":"sheet","rows":[["\\u0001\\t\\ud800é"]],"colWidths":[]}');
    expect(serializeSheet(createSheet().rows)).toBe(`{"type":"sheet","rows":[${Array(8).fill('["","","","",""]').join(",")}]}`);
  });

  it.each([
    [0, "A"],
    [25, "Z"],
    [26, "AA"],
    [51, "AZ"],
    [52, "BA"],
    [701, "ZZ"],
    [702, "AAA"],
    [16383, "XFD"],
  ])("columnLetters(%d) is %s", (index, letters) => {
    expect(columnLetters(index)).toBe(letters);
  });
});

describe("text conversions", () => {
  it("writes CSV that reads back", () => {
    expect(rowsToCsv([["a", "b,c"], ['d"e', "f"]])).toBe('a,"b,c"\r\n"d""e",f');
    const rows = [["x\ry", "x\r\ny", " pad "]];
    expect(parseCsv("q," + rowsToCsv(rows) + ",z")[0].slice(1, 4)).toEqual(rows[0]);
    expect(rowsToCsv([])).toBe("");
  });

  it("writes plain text of non-blank cells", () => {
    expect(rowsToText([["a", " ", "b"], ["", ""], ["c"]])).toBe("a \tb\nc");
  });

  it.each([
    ["```csv\na,b\n1,2\n```", [["a", "b"], ["1", "2"]]],
    ["x\n```csv\na\n```", [["x"], ["```csv"], ["a"]]],
    ["```\n```", [["```"]]],
    ["", [[""]]],
    [" \n\t ", [[""]]],
    ["a,b\n,\n", [["a", "b"]]],
    ["a\n\nb", [["a"], [""], ["b"]]],
    ['ab"c,d"e', [["abc,de"]]],
    ['"a""b",c\r\nd', [['a"b', "c"], ["d", ""]]],
    ['"open,\nquote', [["open,\nquote"]]],
  ])("parseCsv(%j)", (text, rows) => {
    expect(parseCsv(text)).toEqual(rows);
  });

  it.each([
    ["a\tb\r\nc\r\n", [["a", "b"], ["c", ""]]],
    ["a\n\n", [["a"], [""]]],
    ["", [[""]]],
    ['"x\ty"', [['"x', 'y"']]],
  ])("parseTsv(%j)", (text, rows) => {
    expect(parseTsv(text)).toEqual(rows);
  });
});

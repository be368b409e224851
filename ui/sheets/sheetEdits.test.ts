import { describe, expect, it } from "vitest";
import { parseSheet, serializeSheet, type SheetContent } from "./sheetContent";
import { addColumn, addRow, draggedWidths, isBlockPaste, pasteBlock, removeColumn, removeRow, setCell } from "./sheetEdits";

const sheet = (rows: string[][], colWidths?: number[]): SheetContent => ({ type: "sheet", rows, ...(colWidths ? { colWidths } : {}) });
const grid2x2 = () => sheet([["a", "b"], ["c", "d"]]);

describe("paste of a block", () => {
  it.each([
    // [what, row, col, text, rows after]
    ["2 × 2 into the last cell grows by a row and a column", 1, 1, "1\t2\n3\t4", [["a", "b", ""], ["c", "1", "2"], ["", "3", "4"]]],
    ["a lone line break empties the cell", 0, 0, "\n", [["", "b"], ["c", "d"]]],
    ["a line ending in a TAB empties the cell beyond the last column", 0, 1, "x\t", [["a", "x", ""], ["c", "d", ""]]],
    ["text and a line break replaces the whole cell", 0, 0, "new\r\n", [["new", "b"], ["c", "d"]]],
    ["cells are written as they stand", 0, 0, " =A2 \t\"q", [[" =A2 ", '"q'], ["c", "d"]]],
    ["short lines fill with empty cells", 0, 0, "1\t2\t3\n4", [["1", "2", "3"], ["4", "", ""]]],
  ])("%s", (_what, row, col, text, expected) => {
    expect(pasteBlock(grid2x2(), row, col, text).rows).toEqual(expected);
  });

  it("keeps a stored width list short by the added columns, which read back as 96", () => {
    const write = pasteBlock(sheet([["a"]], [120]), 0, 0, "1\t2\t3");
    expect(write.colWidths).toEqual([120]);
    expect(parseSheet(serializeSheet(write.rows, write.colWidths)).colWidths).toEqual([120, 96, 96]);
  });

  it("leaves the rows it does not touch as they were", () => {
    const before = sheet([["a"], ["b"], ["c"]]);
    const after = pasteBlock(before, 1, 0, "x\n");
    expect(after.rows[0]).toBe(before.rows[0]);
    expect(after.rows[2]).toBe(before.rows[2]);
    expect(before.rows[1]).toEqual(["b"]);
  });

  it.each([
    ["plain words", false],
    ["tab\tseparated", true],
    ["line\n", true],
    ["carriage\r", true],
    ["", false],
  ])("%j is a block: %s", (text, expected) => {
    expect(isBlockPaste(text)).toBe(expected);
  });
});

describe("the other edits", () => {
  it("typing replaces one cell and keeps the widths as stored (none stay none)", () => {
    const before = grid2x2();
    const write = setCell(before, 1, 0, "=A1");
    expect(write).toEqual({ rows: [["a", "b"], ["=A1", "d"]], colWidths: undefined });
    expect(write.rows[0]).toBe(before.rows[0]);
    expect(before.rows[1][0]).toBe("c");
  });

  it.each([
    ["add row", addRow, [["a", "b"], ["c", "d"], ["", ""]], [100, 200]],
    ["remove row", removeRow, [["a", "b"]], [100, 200]],
    ["add column (widths one short)", addColumn, [["a", "b", ""], ["c", "d", ""]], [100, 200]],
    ["remove column (its width too)", removeColumn, [["a"], ["c"]], [100]],
  ])("%s", (_what, edit, rows, widths) => {
    expect(edit(sheet([["a", "b"], ["c", "d"]], [100, 200]))).toEqual({ rows, colWidths: widths });
  });

  it("never takes a sheet below one row or one column", () => {
    expect(removeRow(sheet([["a", "b"]])).rows).toEqual([["a", "b"]]);
    expect(removeColumn(sheet([["a"], ["b"]])).rows).toEqual([["a"], ["b"]]);
    expect(removeColumn(sheet([["a", "b"]])).colWidths).toBeUndefined();
  });

  it.each([
    [-1000, 60],
    [1000, 600],
    [24.5, 120.5],
  ])("a drag by %d px gives the column %d px and leaves the others", (dx, width) => {
    expect(draggedWidths([96, 96, 150], 1, dx)).toEqual([96, width, 150]);
  });
});

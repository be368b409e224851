import { describe, expect, it } from "vitest";
import { evaluateSheet, isFormula } from "./evaluateSheet";
import { columnIndexFromLetters, tokenizeFormula } from "./formulaTokens";
import { formatFormulaNumber } from "./formulaValues";

/** Evaluates `formula` placed in the cell after the given leading cells of row 1 on an 8 × 5 sheet. */
function show(formula: string, cells: Record<string, string> = {}): string {
  const rows = Array.from({ length: 8 }, () => Array.from({ length: 5 }, () => ""));
  for (const [ref, text] of Object.entries(cells)) {
    const col = ref.charCodeAt(0) - 65;
    const row = Number(ref.slice(1)) - 1;
    rows[row][col] = text;
  }
  rows[7][4] = formula; // E8, out of the way of the referenced cells
  return evaluateSheet(rows)[7][4];
}

describe("evaluateSheet conformance", () => {
  // [formula, cells, expected display]
  const table: [string, Record<string, string>, string][] = [
    // precedence and associativity
    ["=1+2*3", {}, "7"],
    ["=(1+2)*3", {}, "9"],
    ["=2^3^2", {}, "512"],
    ["=-2^2", {}, "-4"],
    ["=2^-1", {}, "0.5"],
    ["=--5", {}, "5"],
    ["=1 + 2", {}, "3"],
    ["=10-4-3", {}, "3"],
    ["=64/4/2", {}, "8"],
    ["=2*3%4", {}, "2"],
    ["=1+2&3", {}, "33"],
    ["=1&2=12", {}, "TRUE"],
    ["=1<2", {}, "TRUE"],
    ["=1<2<3", {}, "#VALUE!"],
    ["=(1<2)<3", {}, "TRUE"],
    ["=0^0", {}, "1"],
    ["=(-8)^0.5", {}, "#VALUE!"],
    // remainder and division
    ["=7%3", {}, "1"],
    ["=-7%3", {}, "-1"],
    ["=5.5%2", {}, "1.5"],
    ["=1%0", {}, "#DIV/0!"],
    ["=1/0", {}, "#DIV/0!"],
    ['=1/""', {}, "#DIV/0!"],
    ['="a"/0', {}, "#VALUE!"],
    ['="a"+1/0', {}, "#DIV/0!"],
    ["=50%", {}, "#VALUE!"],
    // the 12-digit display
    ["=1/3", {}, "0.333333333333"],
    ["=2/3", {}, "0.666666666667"],
    ['=1/3&""', {}, "0.3333333333333333"],
    ["=0.1+0.2", {}, "0.3"],
    ["=0.1+0.2=0.3", {}, "FALSE"],
    ["=10^21", {}, "1e+21"],
    ["=0.0000001", {}, "1e-7"],
    ["=123456789012345", {}, "123456789012000"],
    ["=100000000000.5", {}, "100000000001"],
    ["=-100000000000.5", {}, "-100000000001"],
    ["=10^400", {}, "#VALUE!"],
    ['=10^400&""', {}, "Infinity"],
    // below the normal range the 12 rounded digits still show, not the nearest double's shortest text
    ["=0.1^320", {}, "9.99988867183e-321"],
    ["=2^-1074", {}, "4.94065645841e-324"],
    ["=-(2^-1060)", {}, "-8.09477154146e-320"],
    // comparisons and conversions
    ['="abc"="ABC"', {}, "TRUE"],
    ['="10"=10', {}, "TRUE"],
    ['=""=0', {}, "TRUE"],
    ['="b">"a"', {}, "TRUE"],
    ['="abc">5', {}, "TRUE"],
    ['=TRUE="true"', {}, "TRUE"],
    ["=TRUE=1", {}, "TRUE"],
    ["=1<>2", {}, "TRUE"],
    ["=2<=2", {}, "TRUE"],
    ["=3>=4", {}, "FALSE"],
    ["=TRUE+1", {}, "2"],
    ['="a"&TRUE', {}, "aTRUE"],
    ["=1&2", {}, "12"],
    ['="5"+1', {}, "6"],
    ['=""+1', {}, "1"],
    ['="abc"+1', {}, "#VALUE!"],
    ['=+"5"', {}, "5"],
    ["=true", {}, "TRUE"],
    // references
    ["=A1", {}, ""],
    ["=A1+0", {}, "0"],
    ["=LEN(A1)", {}, "0"],
    ["=IF(A1,1,2)", {}, "2"],
    ["=A0", {}, ""],
    ["=Z999", {}, ""],
    ["=A1", { A1: "007" }, "7"],
    ['=A1&""', { A1: "007" }, "7"],
    ["=A1", { A1: "1e3" }, "1000"],
    ["=A1*2", { A1: " 5 " }, "10"],
    ["=A1", { A1: "=1/3" }, "0.333333333333"],
    ["=A1*3", { A1: "=1/3" }, "1"],
    ["=1e3", {}, "#VALUE!"],
    ["=$A$1", { A1: "4" }, "4"],
    ["=A$1", { A1: "4" }, "4"],
    ["=a1", { A1: "4" }, "4"],
    ["=A 1", {}, "#NAME?"],
    ["=A1B", {}, "#NAME?"],
    ["=AAAA1", {}, "#NAME?"],
    ["=A", {}, "#NAME?"],
    // ranges
    ["=SUM(A1:B2)", { A1: "1", B1: "2", A2: "3", B2: "4" }, "10"],
    ["=SUM(B2:A1)", { A1: "1", B1: "2", A2: "3", B2: "4" }, "10"],
    ["=A1:B2", {}, "#VALUE!"],
    ["=SUM(A1:B2+1)", {}, "#VALUE!"],
    ["=-A1:B2", {}, "#VALUE!"],
    ["=SUM(A1:5)", {}, "#REF!"],
    ["=SUM(A1:B)", {}, "#REF!"],
    ["=SUM(X:A1)", {}, "#NAME?"],
    ["=SUM((A1:B2))", { A1: "1", B2: "4" }, "5"],
    ["=SUM(A1:A1000000)", { A1: "1", A7: "2" }, "3"],
    ["=SUM(A1:A99999999999)", { A1: "1", A7: "2" }, "3"],
    ["=SUM(A1:D99999999999999999999)", { A1: "1", D7: "2" }, "3"],
    ["=SUM(A1:ZZZ99999999999999999999)", { A1: "1" }, "#CIRC!"],
    ['=CONCAT(A1:B1,"!")', { A1: "x", B1: "y" }, "xy!"],
    // functions
    ["=sum(1,2)", {}, "3"],
    ["=FOO(1/0)", {}, "#NAME?"],
    ["=CONSTRUCTOR(1)", {}, "#NAME?"],
    ["=SUM(1,)", {}, "#VALUE!"],
    ["=SUM(,1)", {}, "#VALUE!"],
    ["=SUM(1", {}, "#VALUE!"],
    ["=SUM()", {}, "0"],
    ['=SUM("5",2)', {}, "7"],
    ['=SUM("abc",2)', {}, "2"],
    ["=SUM(A1)", { A1: "TRUE" }, "0"],
    ["=SUM(A1)", { A1: "=TRUE" }, "1"],
    ["=AVERAGE(1,2,6)", {}, "3"],
    ["=AVERAGE()", {}, "#DIV/0!"],
    ['=AVERAGE("x")', {}, "#DIV/0!"],
    ["=MIN()", {}, "0"],
    ["=MIN(3,1,2)", {}, "1"],
    ["=MAX()", {}, "0"],
    ["=MAX(3,-1,2)", {}, "3"],
    ["=COUNT()", {}, "0"],
    ["=COUNT(A1:A3)", { A1: "1", A2: "abc", A3: "TRUE" }, "1"],
    ["=COUNTA(A1:A3)", { A1: "x", A3: " " }, "1"],
    ["=COUNTA(1,TRUE,\"\")", {}, "2"],
    ['=IF(1,"yes")', {}, "yes"],
    ['=IF(0,"yes")', {}, ""],
    ['=IF("FALSE",1,2)', {}, "1"],
    ['=IF("0",1,2)', {}, "2"],
    ['=IF("0.0",1,2)', {}, "1"],
    ["=IF(TRUE,1,1/0)", {}, "#DIV/0!"],
    ["=IF(1)", {}, "#VALUE!"],
    ["=IF(A1:A2,1,2)", {}, "#VALUE!"],
    ["=IF(TRUE,A1:A2,1)", {}, "#VALUE!"],
    ["=IF(FALSE,A1:A2,1)", {}, "1"],
    ["=ROUND(2.5)", {}, "3"],
    ["=ROUND(-2.5)", {}, "-2"],
    ["=ROUND(1234.5678,2)", {}, "1234.57"],
    ["=ROUND(1250,-2)", {}, "1300"],
    ["=ROUND(1.005,2)", {}, "1"],
    ["=ROUND()", {}, "#ERROR!"],
    ['=ROUND("x")', {}, "#VALUE!"],
    ["=ROUND(A1:A2)", {}, "#VALUE!"],
    ["=ROUND(1,A1:A2)", {}, "#VALUE!"],
    ["=ABS(-3)", {}, "3"],
    ["=ABS()", {}, "#ERROR!"],
    ['=ABS("")', {}, "0"],
    ['=ABS("x")', {}, "#VALUE!"],
    ["=ABS(A1:A2)", {}, "#VALUE!"],
    ["=SQRT(16)", {}, "4"],
    ["=SQRT()", {}, "#ERROR!"],
    ["=SQRT(-1)", {}, "#VALUE!"],
    ["=SQRT(A1:A2)", {}, "#VALUE!"],
    ["=CONCAT()", {}, ""],
    ['=CONCATENATE("a",1,TRUE)', {}, "a1TRUE"],
    ['=UPPER("straße")', {}, "STRASSE"],
    ['=LOWER("ÀB")', {}, "àb"],
    ['=LEN("abc")', {}, "3"],
    ["=LEN(12.5)", {}, "4"],
    ['=LEN("😀")', {}, "2"],
    ["=UPPER()", {}, "#VALUE!"],
    ["=LOWER()", {}, "#VALUE!"],
    ["=LEN()", {}, "#VALUE!"],
    ["=LEN(A1:A2)", {}, "#VALUE!"],
    ["=UPPER(A1:A2)", {}, "#VALUE!"],
    // malformed formulas and the alphabet
    ['="abc', {}, "abc"],
    ['="a""b"', {}, 'a"b'],
    ["==1", {}, "#VALUE!"],
    ["= ", {}, "#VALUE!"],
    ["=1 2", {}, "#VALUE!"],
    ["=A1 B1", {}, "#VALUE!"],
    ["=(1", {}, "#VALUE!"],
    ["=1.2.3", {}, "#VALUE!"],
    ["=.", {}, "#VALUE!"],
    ["=.5+1.", {}, "1.5"],
    ["=Sheet1!A1", {}, "#VALUE!"],
    ["=A1;B1", {}, "#VALUE!"],
    ["=FOO(1)!", {}, "#VALUE!"],
    ["=1/0+#", {}, "#VALUE!"],
    ['="#DIV/0!"', {}, "#DIV/0!"],
    ["=A1+1", { A1: "=" }, "#VALUE!"],
    ["=A1+1", { A1: "#DIV/0!" }, "#VALUE!"],
    ["=A1+1", { A1: "=1/0" }, "#DIV/0!"],
    // cycles
    ["=E8", {}, "#CIRC!"],
    ["=A1+1", { A1: "=B1", B1: "=A1" }, "#CIRC!"],
    ["=SUM(E1:E8)", {}, "#CIRC!"],
  ];

  it.each(table)("%s with %j shows %j", (formula, cells, expected) => {
    expect(show(formula, cells)).toBe(expected);
  });

  it("shows every cell of a reference circle as #CIRC! and keeps other cells", () => {
    const out = evaluateSheet([["=B1", "=A1", "=A1+1", "x", "007"]]);
    expect(out).toEqual([["#CIRC!", "#CIRC!", "#CIRC!", "x", "007"]]);
  });

  it("passes non-formula cells through unchanged and keeps the grid's shape", () => {
    const rows = [["=", " =1", "  5 ", "007"], ["=1+1"], []];
    expect(evaluateSheet(rows)).toEqual([["=", " =1", "  5 ", "007"], ["2"], []]);
  });

  it("gives every cell the same result whatever order the cells are reached in", () => {
    // A forward chain through a failure, a backward chain and a shared dependency.
    const rows = [
      ["=B1+1", "=C1*2", "=1/0", "=A2+A2"],
      ["=D1+1", "=A1", "=B1&C1", "=IF(TRUE,1,C2)"],
    ];
    const out = evaluateSheet(rows);
    expect(out).toEqual([
      ["#DIV/0!", "#DIV/0!", "#DIV/0!", "#CIRC!"],
      ["#CIRC!", "#DIV/0!", "#DIV/0!", "#DIV/0!"],
    ]);
  });
});

describe("evaluateSheet limits", () => {
  it("ends a 10,000-deep nesting in #ERROR! without exhausting the stack", () => {
    const depth = 10000;
    const cells = [
      "=" + "(".repeat(depth) + "1" + ")".repeat(depth),
      "=" + "SUM(".repeat(depth) + "1" + ")".repeat(depth),
      "=" + "2^".repeat(depth) + "1",
      "=" + "-".repeat(depth) + "1",
      "=" + "1+".repeat(depth) + "1",
      "=" + "IF(TRUE,".repeat(depth) + "1" + ")".repeat(depth),
    ];
    expect(evaluateSheet([cells])).toEqual([["#ERROR!", "#ERROR!", "#ERROR!", "1", "10001", "#ERROR!"]]);
  });

  it("computes a 20,000-cell reference chain in either direction", () => {
    const n = 20000;
    const forward = Array.from({ length: n }, (_, i) => [i === n - 1 ? "1" : `=A${i + 2}+1`]);
    const backward = Array.from({ length: n }, (_, i) => [i === 0 ? "1" : `=A${i}+1`]);
    expect(evaluateSheet(forward)[0][0]).toBe(String(n));
    expect(evaluateSheet(backward)[n - 1][0]).toBe(String(n));
  });

  it("ends a 20,000-cell reference circle in an error for every cell", () => {
    const n = 20000;
    const rows = Array.from({ length: n }, (_, i) => [`=A${((i + 1) % n) + 1}+1`]);
    const out = evaluateSheet(rows);
    expect(out.every(([cell]) => cell === "#ERROR!" || cell === "#CIRC!")).toBe(true);
  });

  it("passes a failure along a 20,000-cell chain", () => {
    const n = 20000;
    const rows = Array.from({ length: n }, (_, i) => [i === n - 1 ? "=1/0" : `=A${i + 2}+1`]);
    expect(evaluateSheet(rows).every(([cell]) => cell === "#DIV/0!")).toBe(true);
  });

  it("takes a failing cell out of progress, so later readers see its failure, not a circle", () => {
    const deep = "=" + "(".repeat(300) + "1" + ")".repeat(300);
    const out = evaluateSheet([["=B1", deep, "=B1", "=A1"]]);
    expect(out).toEqual([["#ERROR!", "#ERROR!", "#ERROR!", "#ERROR!"]]);
  });

  it("never throws on hostile grids", () => {
    expect(evaluateSheet(null as unknown as string[][])).toEqual([]);
    expect(evaluateSheet([null, [1, "=1+1"]] as unknown as string[][])).toEqual([[], [1, "2"]]);
  });
});

describe("formula helpers", () => {
  it.each([
    ["=", false],
    ["=1", true],
    [" =1", false],
    ["", false],
  ])("isFormula(%j) is %s", (text, expected) => {
    expect(isFormula(text)).toBe(expected);
  });

  it.each([
    ["A", 0],
    ["z", 25],
    ["AA", 26],
    ["ZZZ", 18277],
  ])("columnIndexFromLetters(%s) is %d", (letters, expected) => {
    expect(columnIndexFromLetters(letters)).toBe(expected);
  });

  it.each([
    [0.5, "0.5"],
    [-0, "0"],
    [1e21, "1e+21"],
    [0.000001, "0.000001"],
    [1.5e-7, "1.5e-7"],
    [2 ** 53, "9007199254740000"],
    [0.1 + 0.2, "0.3"],
    [NaN, "#VALUE!"],
    [-Infinity, "#VALUE!"],
  ])("formatFormulaNumber(%d) is %s", (n, expected) => {
    expect(formatFormulaNumber(n)).toBe(expected);
  });

  it("tokenizes names, operators and texts", () => {
    expect(tokenizeFormula(' $A$1:b2<>"x""y"')).toEqual([
      { type: "ident", value: "$A$1" },
      { type: "op", value: ":" },
      { type: "ident", value: "b2" },
      { type: "op", value: "<>" },
      { type: "str", value: 'x"y' },
    ]);
    expect(() => tokenizeFormula("1;2")).toThrow("#VALUE!");
  });
});

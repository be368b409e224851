// Seeded random sheets for the evaluator's tests: plain cells, formulas of every
// kind, broken formulas, ranges and circles.
/** A small seeded generator, so a failure names a sheet that can be rebuilt. */
export function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export const PLAIN = ["", "1", " 5 ", "007", "-2.5", "abc", "TRUE", "1e3", "=", " ", "0x1F", "#DIV/0!", "ß", "0"];
const NUMBERS = ["1", "2", "0", "3.5", ".5", "1.", "1.2.3", ".", "007", "10", "400"];
const STRINGS = ['"a"', '""', '" "', '"5"', '"0"', '"FALSE"', '"x""y"', '"straße"', '"abc'];
const FUNCTIONS = [
  "SUM", "AVERAGE", "MIN", "MAX", "COUNT", "COUNTA", "IF", "ROUND", "ABS", "SQRT",
  "CONCAT", "CONCATENATE", "UPPER", "LOWER", "LEN", "FOO", "sum",
];
const BINARY = ["+", "-", "*", "/", "%", "^", "&", "=", "<>", "<", ">", "<=", ">="];
const JUNK = ["!", ";", "#", "'", "[", " ", ",", ")", "(", ":", "A", "1"];

export function formulaGenerator(next: () => number, rows: number, cols: number) {
  const pick = <T,>(list: readonly T[]): T => list[Math.floor(next() * list.length)];
  const ref = (): string => {
    const col = String.fromCharCode(65 + Math.floor(next() * (cols + 1)));
    const row = Math.floor(next() * (rows + 2));
    const dollar = () => (next() < 0.1 ? "$" : "");
    const text = `${dollar()}${col}${dollar()}${row}`;
    return next() < 0.1 ? text.toLowerCase() : text;
  };
  const expr = (depth: number): string => {
    const roll = next();
    if (depth <= 0 || roll < 0.3) {
      const leaf = next();
      if (leaf < 0.35) return ref();
      if (leaf < 0.55) return pick(NUMBERS);
      if (leaf < 0.7) return pick(STRINGS);
      if (leaf < 0.8) return pick(["TRUE", "FALSE", "true"]);
      // Ranges that share their top-left corner reuse the totals the evaluator keeps.
      const start = next() < 0.3 ? "A1" : ref();
      return `${start}:${next() < 0.05 ? "5" : ref()}`;
    }
    if (roll < 0.55) return `${expr(depth - 1)}${pick(BINARY)}${expr(depth - 1)}`;
    if (roll < 0.65) return `${pick(["-", "+", "--"])}${expr(depth - 1)}`;
    if (roll < 0.72) return `(${expr(depth - 1)})`;
    const count = Math.floor(next() * 4);
    const args = Array.from({ length: count }, () => (next() < 0.05 ? "" : expr(depth - 1)));
    return `${pick(FUNCTIONS)}(${args.join(",")})`;
  };
  return (): string => {
    let text = expr(3);
    if (next() < 0.1) {
      // A broken formula: cut short, or with a stray character.
      const at = Math.floor(next() * (text.length + 1));
      text = next() < 0.5 ? text.slice(0, at) : text.slice(0, at) + pick(JUNK) + text.slice(at);
    }
    return `=${text}`;
  };
}

export function randomSheet(seed: number): string[][] {
  const next = random(seed);
  const rows = 1 + Math.floor(next() * 7);
  const cols = 1 + Math.floor(next() * 5);
  const formula = formulaGenerator(next, rows, cols);
  const formulaShare = next();
  return Array.from({ length: rows }, () =>
    Array.from({ length: cols }, () => (next() < formulaShare ? formula() : PLAIN[Math.floor(next() * PLAIN.length)])),
  );
}

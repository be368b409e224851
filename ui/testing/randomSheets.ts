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

/** Numbers whose sums round differently in every order, and values the aggregates skip or fail on. */
const MAGNITUDES = ["1e16", "-1e16", "1", "0.1", "0.2", "-0", "3", "2.5", "x", "", " ", "TRUE", "=0.1*3", "7", "-2", "1e-5"];
/** Rare cells that make a whole range fail or overflow. */
const RARE = ["1e308", "Infinity", "=1/0", "=A1"];
const AGGREGATES = ["SUM", "AVERAGE", "MIN", "MAX", "COUNT", "COUNTA", "CONCAT"];

/**
 * A tall sheet (20 to 80 rows): columns of mixed magnitudes, a few formulas
 * among them, and a last column of formulas over long ranges of the others,
 * which the evaluator answers from kept column totals. Some ranges reach into
 * the last column, so circles and ranges over formulas occur too.
 */
export function randomTallSheet(seed: number): string[][] {
  const next = random(seed);
  const rows = 20 + Math.floor(next() * 61);
  const cols = 2 + Math.floor(next() * 4);
  const formula = formulaGenerator(next, rows, cols);
  const row = () => 1 + Math.floor(next() * (rows + 3));
  const col = (last: number) => String.fromCharCode(65 + Math.floor(next() * last));
  const aggregate = () => {
    const name = AGGREGATES[Math.floor(next() * AGGREGATES.length)];
    const top = row();
    // Mostly ranges down to the last row (sums of every cell below), some running from the top.
    const bottom = next() < 0.5 ? rows : next() < 0.5 ? top + Math.floor(next() * 30) : row();
    const reach = next() < 0.1 ? cols : cols - 1;
    const range = `${col(reach)}${next() < 0.3 ? 1 : top}:${col(reach)}${bottom}`;
    // `&""` shows every digit of a number, not only the 12 of the display.
    const roll = next();
    return roll < 0.2 ? `=${name}(${range},${col(cols)}${row()})+0` : roll < 0.6 ? `=${name}(${range})&""` : `=${name}(${range})`;
  };
  return Array.from({ length: rows }, () =>
    Array.from({ length: cols }, (_, c) => {
      if (c === cols - 1) return next() < 0.9 ? aggregate() : formula();
      const roll = next();
      if (roll < 0.04) return formula();
      if (roll < 0.05) return RARE[Math.floor(next() * RARE.length)];
      return MAGNITUDES[Math.floor(next() * MAGNITUDES.length)];
    }),
  );
}

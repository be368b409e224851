// Text rules shared by the sheet code: white space, numeric text and the
// shortest text of a number.
//
// The sheet's white space set (U+0009..U+000D, U+0020, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF) is exactly
// the set that String.prototype.trim and the regular-expression class \s use.

export function isBlank(text: string): boolean {
  return text.trim() === "";
}

const NUMERIC_TEXT =
  /^(?:[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[+-]?Infinity|0[xX][0-9a-fA-F]+|0[oO][0-7]+|0[bB][01]+)$/;

/** True when the trimmed text is a number literal (decimal, signed Infinity, or unsigned 0x/0o/0b). */
export function isNumericText(text: string): boolean {
  const t = text.trim();
  return t !== "" && NUMERIC_TEXT.test(t);
}

/** The value of a numeric text, 0 for a blank text, undefined for any other text. */
export function numericTextValue(text: string): number | undefined {
  const t = text.trim();
  if (t === "") return 0;
  return NUMERIC_TEXT.test(t) ? Number(t) : undefined;
}

/** The shortest decimal text that reads back as the number; both zeros are "0". */
export function shortestNumberText(n: number): string {
  return String(n);
}

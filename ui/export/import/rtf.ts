// RTF to plain text in one linear pass. Groups are tracked with a depth counter and a stack of
// the "\ucN" value per group; destinations that hold no body text, or repeat or annotate it
// (footnotes, headers, the plain copy of a nested table), are skipped at any depth, "\binN" data is
// stepped over, "\'XX" is read as Windows-1252 and the fallback characters after "\uN" are
// skipped. Table cells are kept apart by a TAB and rows end in a line break. Line breaks of the
// RTF source carry no meaning.

/** Destinations whose group holds no text of the document. */
const SKIPPED_DESTINATIONS = new Set([
  "fonttbl", "colortbl", "stylesheet", "info", "pict", "objdata", "listtable", "listoverridetable", "revtbl",
  "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl",
  "footnote", "nonesttables", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
]);

/** Groups that hold a list item's bullet or number, written before the item's text. */
const LIST_MARKERS = new Set(["listtext", "pntext"]);

/** Control words that stand for one character. */
const SYMBOLS: Record<string, string> = {
  par: "\n", pard: "\n", line: "\n", tab: "\t", cell: "\t", nestcell: "\t", row: "\n", nestrow: "\n",
  emdash: "\u2014", endash: "\u2013", lquote: "\u2018", rquote: "\u2019",
  ldblquote: "\u201C", rdblquote: "\u201D", bullet: "\u2022", emspace: "\u2003", enspace: "\u2002", qmspace: "\u2005",
};

// Windows-1252 at 0x80..0x9F; the other codes are the same as Latin-1.
const CP1252_HIGH = "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";

export function windows1252Char(code: number): string {
  return code >= 0x80 && code <= 0x9f ? CP1252_HIGH[code - 0x80]! : String.fromCharCode(code);
}

const CELL_ENDS = new Set(["cell", "nestcell"]);

// Symbol-font bullets arrive in the private-use range that mirrors the font's codes.
const isSymbolFontChar = (text: string) => text.length === 1 && text >= "\uF000" && text <= "\uF0FF";

const isLetter = (c: number) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);
const isDigit = (c: number) => c >= 48 && c <= 57;
const isHex = (c: number) => isDigit(c) || (c >= 65 && c <= 70) || (c >= 97 && c <= 102);

/** Trims every line, keeps at most one blank line between lines, trims the whole. */
function tidyLines(text: string): string {
  return text
    .split("\n")
    .map((line) => line.trim())
    .join("\n")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

export function rtfToText(rtf: string): string {
  const out: string[] = [];
  const ucStack: number[] = [];
  let uc = 1; // fallback characters after "\uN" in the current group
  let depth = 0;
  let skipFrom = 0; // depth at which a skipped destination opened; 0 when none is open
  let groupStart = false; // the next token is the first of a group
  let fallback = 0; // fallback characters still to skip
  let markerFrom = 0; // depth at which a list marker group opened; 0 when none is open
  let afterCell = false; // the last output was the end of a table cell
  const n = rtf.length;
  let i = 0;
  const emit = (text: string) => {
    if (fallback > 0) {
      fallback--;
      return;
    }
    if (skipFrom !== 0) return;
    out.push(markerFrom !== 0 && isSymbolFontChar(text) ? "\u2022" : text);
    afterCell = false;
  };
  while (i < n) {
    const c = rtf.charCodeAt(i);
    if (c === 0x7b) {
      // "{"
      ucStack.push(uc);
      depth++;
      groupStart = true;
      fallback = 0;
      i++;
      continue;
    }
    if (c === 0x7d) {
      // "}"
      if (depth > 0) {
        if (skipFrom === depth) skipFrom = 0;
        if (markerFrom === depth) {
          markerFrom = 0;
          // The marker is a word of its own, not the start of the item's first word.
          const last = out.length > 0 ? out[out.length - 1]! : "";
          if (skipFrom === 0 && last !== "" && !/\s$/.test(last)) emit(" ");
        }
        depth--;
        uc = ucStack.pop() ?? 1;
      }
      groupStart = false;
      fallback = 0;
      i++;
      continue;
    }
    if (c === 0x0d || c === 0x0a) {
      i++;
      continue;
    }
    const firstOfGroup = groupStart;
    groupStart = false;
    if (c !== 0x5c) {
      // "\"
      emit(rtf[i]!);
      i++;
      continue;
    }
    const next = rtf.charCodeAt(i + 1);
    if (isLetter(next)) {
      let j = i + 1;
      while (j < n && isLetter(rtf.charCodeAt(j)) && j - i <= 32) j++;
      const word = rtf.slice(i + 1, j);
      let k = j;
      if (rtf[k] === "-") k++;
      while (k < n && isDigit(rtf.charCodeAt(k)) && k - j < 11) k++;
      const hasNumber = k > j && isDigit(rtf.charCodeAt(k - 1));
      const param = hasNumber ? Number.parseInt(rtf.slice(j, k), 10) : null;
      if (!hasNumber) k = j;
      if (rtf[k] === " ") k++;
      i = k;
      if (firstOfGroup && SKIPPED_DESTINATIONS.has(word) && skipFrom === 0) skipFrom = depth;
      if (firstOfGroup && LIST_MARKERS.has(word) && markerFrom === 0) markerFrom = depth;
      if (word === "bin") {
        i += Math.max(0, param ?? 0);
        fallback = 0;
      } else if (word === "u" && param !== null) {
        const code = param < 0 ? param + 65536 : param;
        fallback = 0;
        emit(String.fromCharCode(code & 0xffff));
        fallback = uc;
      } else if (word === "uc" && param !== null) {
        uc = Math.max(0, param);
      } else if (word === "pard" && (afterCell || markerFrom !== 0)) {
        // Cells and list markers reset the paragraph's properties without ending a paragraph.
        if (fallback > 0) fallback--;
      } else if (Object.hasOwn(SYMBOLS, word)) {
        emit(SYMBOLS[word]!);
        if (CELL_ENDS.has(word) && skipFrom === 0) afterCell = true;
      } else if (fallback > 0) {
        fallback--; // a control word counts as one fallback character
      }
      continue;
    }
    if (next === 0x27 && isHex(rtf.charCodeAt(i + 2)) && isHex(rtf.charCodeAt(i + 3))) {
      // "\'XX"
      emit(windows1252Char(Number.parseInt(rtf.slice(i + 2, i + 4), 16)));
      i += 4;
      continue;
    }
    if (next === 0x7b || next === 0x7d || next === 0x5c) {
      emit(rtf[i + 1]!);
      i += 2;
      continue;
    }
    if (next === 0x2a) {
      // "\*": the group is an ignorable destination; a nested table's row properties hold the
      // row's end, which is kept.
      if (firstOfGroup && skipFrom === 0 && !rtf.startsWith("\\nesttableprops", i + 2)) skipFrom = depth;
      i += 2;
      continue;
    }
    if (next === 0x0d || next === 0x0a) {
      // a backslash before a source line break is a paragraph mark
      emit("\n");
      i += next === 0x0d && rtf.charCodeAt(i + 2) === 0x0a ? 3 : 2;
      continue;
    }
    // Any other control symbol stays as written.
    emit(rtf.slice(i, i + 2));
    i += 2;
  }
  return tidyLines(out.join(""));
}

// Test support: the light classes that the style sheet's dark-theme block re-colours, and the light
// classes a view file uses (grey and white ones alone, or every light colour in any variant), so
// view tests can check that they keep to the list.
import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

const root = resolve(__dirname, "../..");

/** A file of the repository as text, by its path from the repository root. */
export const readRepoFile = (path: string) => readFileSync(resolve(root, path), "utf8");

/** Each class selector of the style sheet's dark-theme block: the class unescaped, and the selector's rest. */
export function recolourSelectors(): Array<{ name: string; rest: string }> {
  return [...readRepoFile("assets/index.css").matchAll(/&\s*\.((?:\\.|[\w-])+)([^,{]*)/g)].map((match) => ({
    name: match[1].replace(/\\(.)/g, "$1"),
    rest: match[2].trim(),
  }));
}

/** The class names that the dark-theme block of the style sheet re-colours, unescaped. */
export function recolouredClasses(): Set<string> {
  return new Set(recolourSelectors().map((selector) => selector.name));
}

// Grey and white fills, texts and borders, with any variant prefix: the light colours that the
// dark palettes replace.
const GREY_CLASS =
  /^(?:[a-z-]+:)*(?:bg|text|border|placeholder)-(?:gray|neutral|slate|zinc|stone)-\d+(?:\/\d+)?$|^(?:[a-z-]+:)*bg-white(?:\/\d+)?$/;

/** The grey and white classes written in a view file. */
export const greyClassesIn = (file: string) =>
  readRepoFile(file)
    .split(/[\s"'`{}$()]+/)
    .filter((token) => GREY_CLASS.test(token));

// ---- Every light colour class, in any view ----

const NEUTRALS = "gray|neutral|slate|zinc|stone";
const HUES = "red|orange|amber|yellow|lime|green|emerald|teal|cyan|sky|blue|indigo|violet|purple|fuchsia|pink|rose";
const VARIANTS = "(?:[a-z-]+:)*";
const FILL = "(?:bg|border(?:-[trblxy])?|ring|divide|outline|from|via|to)";

/** Relative luminance (0 black to 1 white) of a colour written as three or six hex digits. */
function luminance(hex: string): number {
  const digits = hex.length === 3 ? [...hex].map((d) => d + d) : [hex.slice(0, 2), hex.slice(2, 4), hex.slice(4, 6)];
  const [r, g, b] = digits.map((d) => {
    const c = parseInt(d, 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

const LIGHT_FILL = new RegExp(
  `^${VARIANTS}${FILL}-(?:white|(?:${NEUTRALS})-(?:50|100|200|300|400)|(?:${HUES})-(?:50|100|200))(?:/\\d+)?$`,
);
const DARK_TEXT = new RegExp(`^${VARIANTS}(?:text|placeholder)-(?:(?:${NEUTRALS})-\\d+|(?:${HUES})-(?:600|700|800|900|950))(?:/\\d+)?$`);
const ARBITRARY = new RegExp(`^${VARIANTS}(${FILL}|text|placeholder)-\\[#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})\\](?:/\\d+)?$`);

/**
 * Whether a class gives a light-theme colour that would stay so on a dark surface: a white, pale
 * or light grey fill or border, or a grey or dark text, in any variant (`hover:`, `active:`,
 * `focus:`, ...). The accent colours keep their value in every theme and do not count.
 */
export function isLightClass(token: string): boolean {
  if (LIGHT_FILL.test(token) || DARK_TEXT.test(token)) return true;
  const arbitrary = ARBITRARY.exec(token);
  if (!arbitrary) return false;
  const lum = luminance(arbitrary[2]);
  return arbitrary[1] === "text" || arbitrary[1] === "placeholder" ? lum < 0.1 : lum > 0.7;
}

/** The light colour classes written in a file. */
export const lightClassesIn = (file: string) =>
  readRepoFile(file)
    .split(/[\s"'`{}$()]+/)
    .filter(isLightClass);

/** Every view file of the interface: the `.ts` and `.tsx` files of `ui/` but tests, benchmarks and test doubles. */
export function interfaceFiles(): string[] {
  return readdirSync(resolve(root, "ui"), { recursive: true, encoding: "utf8" })
    .filter((path) => /\.tsx?$/.test(path) && !/\.(test|bench)\.tsx?$/.test(path) && !path.startsWith("testing/"))
    .map((path) => `ui/${path.replaceAll("\\", "/")}`)
    .sort();
}

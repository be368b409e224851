// Test support: the light classes that the style sheet's dark-theme block re-colours, and the grey
// and white classes a view file uses, so view tests can check that they keep to the list.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

const root = resolve(__dirname, "../..");

/** A file of the repository as text, by its path from the repository root. */
export const readRepoFile = (path: string) => readFileSync(resolve(root, path), "utf8");

/** The class names that the dark-theme block of the style sheet re-colours, unescaped. */
export function recolouredClasses(): Set<string> {
  const names = new Set<string>();
  for (const match of readRepoFile("assets/index.css").matchAll(/&\s*\.((?:\\.|[\w-])+)/g))
    names.add(match[1].replace(/\\(.)/g, "$1"));
  return names;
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

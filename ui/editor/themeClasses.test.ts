// The dark themes re-colour a fixed list of light classes in the style sheet; a grey or white class
// outside that list would stay light there (a white patch, or a light hover on a dark surface).
// Every view file of the editor must keep to the list.
import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

const root = resolve(__dirname, "../..");
const read = (path: string) => readFileSync(resolve(root, path), "utf8");

/** The class names that the dark-theme block of the style sheet re-colours, unescaped. */
function recolouredClasses(): Set<string> {
  const names = new Set<string>();
  for (const match of read("assets/index.css").matchAll(/&\s*\.((?:\\.|[\w-])+)/g)) names.add(match[1].replace(/\\(.)/g, "$1"));
  return names;
}

// Grey and white fills, texts and borders, with any variant prefix.
const GREY_CLASS = /^(?:[a-z-]+:)*(?:bg|text|border|placeholder)-(?:gray|neutral|slate|zinc|stone)-\d+(?:\/\d+)?$|^(?:[a-z-]+:)*bg-white(?:\/\d+)?$/;

const EDITOR_FILES = readdirSync(__dirname)
  .filter((name) => /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name))
  .map((name) => `ui/editor/${name}`);

const greyClassesIn = (file: string) =>
  read(file)
    .split(/[\s"'`{}$()]+/)
    .filter((token) => GREY_CLASS.test(token));

describe("editor views in the dark themes", () => {
  const listed = recolouredClasses();

  it("finds the list and the editor's views", () => {
    expect(listed.has("hover:bg-gray-100")).toBe(true);
    for (const view of ["ui/editor/FormattingToolbar.tsx", "ui/editor/EditorContextMenu.tsx", "ui/editor/FindReplaceBar.tsx"]) {
      expect(EDITOR_FILES).toContain(view);
      expect(greyClassesIn(view).length, view).toBeGreaterThan(0);
    }
  });

  it.each(EDITOR_FILES)("%s uses only grey and white classes that the dark themes re-colour", (file) => {
    expect(greyClassesIn(file).filter((name) => !listed.has(name))).toEqual([]);
  });
});

// The dark themes re-colour a fixed list of light classes in the style sheet; a grey or white class
// outside that list would stay light there (a white patch, or a light hover on a dark surface).
// Every view file of the editor must keep to the list.
import { readdirSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { greyClassesIn, recolouredClasses } from "../testing/themeClasses";

const EDITOR_FILES = readdirSync(__dirname)
  .filter((name) => /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name))
  .map((name) => `ui/editor/${name}`);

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

// The dark themes re-colour a fixed list of light classes; a grey or white class outside that list
// would stay light (dark text on a dark surface, or a white patch). These views must keep to it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

const root = resolve(__dirname, "../..");
const read = (path: string) => readFileSync(resolve(root, path), "utf8");

/** The class names that the dark-theme block of the style sheet re-colours, unescaped. */
function recolouredClasses(): Set<string> {
  const css = read("assets/index.css");
  const names = new Set<string>();
  for (const match of css.matchAll(/&\s*\.((?:\\.|[\w-])+)/g)) names.add(match[1].replace(/\\(.)/g, "$1"));
  return names;
}

// Grey and white fills, texts and borders: the light colours that the dark palettes replace.
const GREY_CLASS = /^(?:[a-z-]+:)*(?:bg|text|border|placeholder)-(?:gray|neutral|slate|zinc|stone)-\d+(?:\/\d+)?$|^(?:[a-z-]+:)*bg-white(?:\/\d+)?$/;

const VIEWS = [
  "ui/shell/PromptCard.tsx",
  "ui/shell/ErrorBoundary.tsx",
  "ui/shell/SidebarResizeHandle.tsx",
  "ui/projects/WelcomeView.tsx",
  "ui/projects/ContinueWritingPanel.tsx",
];

describe("dark-theme re-colouring", () => {
  const listed = recolouredClasses();

  it("the style sheet's list holds the light classes it is meant to re-colour", () => {
    for (const name of ["bg-white", "hover:bg-gray-100", "text-gray-300", "placeholder-gray-400", "hover:border-red-200"]) {
      expect(listed.has(name), name).toBe(true);
    }
  });

  it.each(VIEWS)("%s uses only grey and white classes that the dark themes re-colour", (file) => {
    const used = read(file)
      .split(/[\s"'`{}]+/)
      .filter((token) => GREY_CLASS.test(token));
    expect(used.length).toBeGreaterThan(0);
    expect(used.filter((name) => !listed.has(name))).toEqual([]);
  });
});

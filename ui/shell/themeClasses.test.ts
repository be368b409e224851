// The dark themes re-colour a fixed list of light classes; a light class outside that list would
// stay light (dark text on a dark surface, or a white patch or flash). Every view keeps to it.
import { describe, expect, it } from "vitest";
import { interfaceFiles, isLightClass, lightClassesIn, recolouredClasses, recolourSelectors } from "../testing/themeClasses";

const VIEWS = interfaceFiles();

describe("dark-theme re-colouring", () => {
  const listed = recolouredClasses();

  it("the style sheet's list holds the light classes it is meant to re-colour", () => {
    for (const name of ["bg-white", "hover:bg-gray-100", "text-gray-300", "placeholder-gray-400", "hover:border-red-200", "active:bg-white"]) {
      expect(listed.has(name), name).toBe(true);
    }
  });

  it.each([
    ["active:bg-white", true],
    ["focus:bg-gray-50", true],
    ["focus-visible:border-gray-200/80", true],
    ["group-hover:text-gray-700", true],
    ["hover:bg-[#FFF3E6]", true],
    ["bg-red-50", true],
    ["text-red-700", true],
    ["bg-[#E8861A]", false],
    ["hover:text-[#E8861A]", false],
    ["text-white", false],
    ["bg-gray-800", false],
    ["bg-black/50", false],
  ])("%s counts as a light class: %s", (name, light) => {
    expect(isLightClass(name)).toBe(light);
  });

  it("a variant in the list is re-coloured only in its state", () => {
    const states = recolourSelectors().filter(({ name }) => /^[a-z-]+:/.test(name));
    expect(states.length).toBeGreaterThan(0);
    for (const { name, rest } of states) expect(rest, name).toBe(`:${name.split(":")[0]}`);
  });

  it("scans every view of the interface", () => {
    for (const view of ["ui/shell/FocusViews.tsx", "ui/settings/UpdateDialog.tsx", "ui/projects/start/WelcomeView.tsx", "ui/editor/FormattingToolbar.tsx"]) {
      expect(VIEWS).toContain(view);
      expect(lightClassesIn(view).length, view).toBeGreaterThan(0);
    }
  });

  it.each(VIEWS)("%s uses only light classes that the dark themes re-colour", (file) => {
    expect(lightClassesIn(file).filter((name) => !listed.has(name))).toEqual([]);
  });
});

// The dark themes re-colour a fixed list of light classes; a grey or white class outside that list
// would stay light (dark text on a dark surface, or a white patch). These views must keep to it.
import { describe, expect, it } from "vitest";
import { greyClassesIn, recolouredClasses } from "../testing/themeClasses";

const VIEWS = [
  "ui/shell/PromptCard.tsx",
  "ui/shell/ErrorBoundary.tsx",
  "ui/shell/SidebarResizeHandle.tsx",
  "ui/projects/WelcomeView.tsx",
  "ui/projects/ContinueWritingPanel.tsx",
  "ui/story/CharacterBuilder.tsx",
  "ui/story/CitationManager.tsx",
  "ui/story/GoalsStatsPage.tsx",
  "ui/story/JournalCalendar.tsx",
  "ui/story/MetadataBar.tsx",
  "ui/story/SceneNotesPanel.tsx",
];

describe("dark-theme re-colouring", () => {
  const listed = recolouredClasses();

  it("the style sheet's list holds the light classes it is meant to re-colour", () => {
    for (const name of ["bg-white", "hover:bg-gray-100", "text-gray-300", "placeholder-gray-400", "hover:border-red-200"]) {
      expect(listed.has(name), name).toBe(true);
    }
  });

  it.each(VIEWS)("%s uses only grey and white classes that the dark themes re-colour", (file) => {
    const used = greyClassesIn(file);
    expect(used.length).toBeGreaterThan(0);
    expect(used.filter((name) => !listed.has(name))).toEqual([]);
  });
});

// Stand-ins for views that later work provides (sheet grid, assistant). Each shows
// a plain notice and never the page's stored data; the real view replaces its line here.

function notAvailable(name: string, testId: string) {
  function NotAvailableYet() {
    return (
      <div data-testid={testId} className="flex flex-1 items-center justify-center p-8 text-sm text-gray-400">
        {name} is not available yet.
      </div>
    );
  }
  NotAvailableYet.displayName = `NotAvailableYet(${name})`;
  return NotAvailableYet;
}

export { GoalsStatsPage } from "./storyContainers";
export { CharacterBuilder } from "./storyContainers";
export { CitationManager } from "./storyContainers";
export const SheetEditor = notAvailable("The sheet grid", "pending-sheet-editor");
export { AssistantPanel } from "../ai/AssistantPanel";
export { MetadataBar } from "./storyContainers";
export { IdeaSuggestionCard } from "../ai/IdeaSuggestionCard";
export { JournalCalendar } from "./storyContainers";
export { AccountButton, UserAvatar } from "../ai/AccountButton";

export { SceneNotesPanel } from "./storyContainers";

// Stand-ins for views that later work provides (assistant). Each shows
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
export { SheetEditor } from "./SheetEditorContainer";
export const AssistantPanel = notAvailable("The AI assistant", "pending-assistant-panel");
export { MetadataBar } from "./storyContainers";
export const IdeaSuggestionCard = () => null;
export { JournalCalendar } from "./storyContainers";
export { AccountButton, UserAvatar } from "../ai/AccountButton";

export { SceneNotesPanel } from "./storyContainers";

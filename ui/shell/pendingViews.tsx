// Stand-ins for views that later work provides (sheet grid, assistant, account
// controls). Each shows a plain notice and never the page's stored data; the real
// view replaces its line here.
import logoUrl from "../../assets/logo.png";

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
export const AssistantPanel = notAvailable("The AI assistant", "pending-assistant-panel");
export { MetadataBar } from "./storyContainers";
export const IdeaSuggestionCard = () => null;
export { JournalCalendar } from "./storyContainers";
/** The account button needs the account store; until it lands the bar leaves its place empty. */
export const AccountButton = () => null;

/** Nobody can be signed in yet: the logo in its circle. */
export function UserAvatar() {
  return (
    <span className="flex h-7 w-7 items-center justify-center overflow-hidden rounded-full border border-gray-200">
      <img src={logoUrl} alt="avatar" decoding="sync" className="h-full w-full object-cover" />
    </span>
  );
}

export { SceneNotesPanel } from "./storyContainers";

// Stand-ins for views that later work provides (goals page, character builder,
// citations manager, sheet grid, assistant, account controls). Each shows a plain
// notice and never the page's stored data; the real view replaces its line here.
import { useEditorStore } from "../editor/editorStore";
import { useUIStore } from "./uiStore";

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

export const GoalsStatsPage = notAvailable("The goals page", "pending-goals-page");
export const CharacterBuilder = notAvailable("The character builder", "pending-character-builder");
export const CitationManager = notAvailable("The citations manager", "pending-citation-manager");
export const SheetEditor = notAvailable("The sheet grid", "pending-sheet-editor");
export { AssistantPanel } from "../ai/AssistantPanel";
export const MetadataBar = () => null;
export { IdeaSuggestionCard } from "../ai/IdeaSuggestionCard";
export const JournalCalendar = () => null;
export { AccountButton, UserAvatar } from "../ai/AccountButton";

/** The open page's scene notes; each change marks the project unsaved. */
export function SceneNotesPanel() {
  const notes = useEditorStore((s) => s.sceneNotes);
  return (
    <section className="flex min-h-0 flex-1 flex-col border-t border-gray-200 p-3">
      <h3 className="mb-2 text-sm font-semibold text-gray-700">Scene Notes</h3>
      <textarea
        aria-label="Scene Notes"
        placeholder="Key points and reference material..."
        value={notes}
        onChange={(event) => {
          useEditorStore.getState().setSceneNotes(event.target.value);
          useUIStore.getState().setSaveStatus(false, false);
        }}
        className="min-h-[100px] flex-1 resize-none rounded-md border border-gray-200 p-2 text-sm outline-none focus:border-[#E8861A]"
      />
    </section>
  );
}

// The centre of the normal layout: the selected page in the view that suits its kind.
import { getDocumentKind } from "../projects/documentKind";
import { useProjectStore } from "../projects/projectStore";
import { DocumentTitleBar, EditorStatusBar, FormattingToolbar, TextEditorPane } from "./editorViews";
import { isGoalsPage } from "../projects/goalsPage";
import { CharacterBuilder, CitationManager, GoalsStatsPage, IdeaSuggestionCard, MetadataBar, SheetEditor } from "./workspaceViews";

// The card's edge is a hairline ring and a 1 px drop without blur: a blurred shadow is recomputed over
// the whole card whenever anything inside it repaints, which costs about 100 ms a frame where the
// web view paints in software.
const CARD =
  "flex h-full min-h-0 flex-col overflow-hidden rounded-lg bg-white shadow-[0_1px_0_0_rgb(0_0_0/0.06),0_0_0_1px_rgb(0_0_0/0.05)]";

/** The body for the selected page's stored document; no document or no selection gives the text editor. */
function PageBody() {
  const kind = useProjectStore((s) => getDocumentKind(s.selectedNodeId ? s.documents.get(s.selectedNodeId) : undefined));
  switch (kind) {
    case "characters":
      return <CharacterBuilder />;
    case "sources":
      return <CitationManager />;
    case "sheet":
      return <SheetEditor />;
    default:
      return (
        <>
          <FormattingToolbar />
          <TextEditorPane />
          <IdeaSuggestionCard />
        </>
      );
  }
}

export function CenterPane() {
  const goals = useProjectStore((s) => isGoalsPage(s.currentProject?.tree ?? [], s.selectedNodeId));
  return (
    <main data-testid="centre-pane" className="min-w-0 flex-1 p-4">
      <div className={CARD}>
        {goals ? (
          <GoalsStatsPage />
        ) : (
          <>
            <DocumentTitleBar />
            <MetadataBar />
            <div className="flex min-h-0 flex-1 flex-col overflow-hidden">
              <PageBody />
            </div>
            <EditorStatusBar />
          </>
        )}
      </div>
    </main>
  );
}

// The centre of the normal layout: the selected page in the view that suits its kind.
import { getDocumentKind } from "../projects/documentKind";
import { useProjectStore } from "../projects/projectStore";
import { DocumentTitleBar, EditorStatusBar, FormattingToolbar, TextEditorPane } from "./editorViews";
import { isGoalsPage } from "../projects/goalsPage";
import { CARD_EDGE } from "./cardEdge";
import { CharacterBuilder, CitationManager, GoalsStatsPage, IdeaSuggestionCard, MetadataBar, SheetEditor } from "./workspaceViews";

const CARD = `flex h-full min-h-0 flex-col overflow-hidden rounded-lg bg-white ${CARD_EDGE}`;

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

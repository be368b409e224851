// The binder: the open project's page tree with its footer buttons and the undo toast.
import { useEffect, useMemo, useState } from "react";
import { FilePlus, Table, Undo2, Users, WandSparkles } from "lucide-react";
import { useUIStore } from "../../common/uiStore";
import {
  addCharacterTo,
  addCharactersDocument,
  addPage,
  currentContentLabel,
  deletePage,
  dropOnNode,
  generateCharacterInto,
  generateNextScenePage,
  renamePage,
  undoDeletePage,
} from "./binderActions";
import { BinderList, type BinderRowActions } from "./BinderList";
import { hasCharactersDocument } from "./binderRules";
import { useProjectStore } from "../projectStore";

/** How long the undo toast stays after the last deletion. */
export const UNDO_TOAST_MS = 6000;

export function ProjectTree() {
  const tree = useProjectStore((s) => s.currentProject?.tree ?? null);
  // A boolean, not the map: a changed page re-renders the binder only when the footer changes.
  const hasCharacters = useProjectStore((s) => hasCharactersDocument(s.documents));
  const selectedNodeId = useProjectStore((s) => s.selectedNodeId);
  const expandedNodeIds = useProjectStore((s) => s.expandedNodeIds);
  useUIStore((s) => s.writingMode); // the content label follows the mode
  const [generating, setGenerating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [deleted, setDeleted] = useState<{ label: string } | null>(null);

  useEffect(() => {
    if (!deleted) return;
    const timer = setTimeout(() => setDeleted(null), UNDO_TOAST_MS);
    return () => clearTimeout(timer);
  }, [deleted]);

  const actions = useMemo<BinderRowActions>(
    () => ({
      select: (id) => useProjectStore.getState().setSelectedNode(id),
      toggle: (id) => useProjectStore.getState().toggleExpanded(id),
      rename: renamePage,
      remove: (node) => {
        deletePage(node.id);
        setDeleted({ label: node.label });
      },
      move: dropOnNode,
      addPage: (parentId) => addPage("text", parentId),
      addCharacter: addCharacterTo,
      generateCharacter: (id) => {
        setError(null);
        void generateCharacterInto(id).then((text) => text !== null && setError(text));
      },
    }),
    [],
  );

  if (!tree) return null;
  const contentLabel = currentContentLabel();
  const lowerLabel = contentLabel.toLowerCase();

  const generateNext = async () => {
    setGenerating(true);
    setError(null);
    try {
      setError(await generateNextScenePage());
    } finally {
      setGenerating(false);
    }
  };

  const footerButton = "flex items-center gap-1 rounded px-2 py-1 text-xs text-gray-500 hover:bg-gray-100 hover:text-gray-800";
  return (
    <div data-testid="project-tree" className="flex flex-col">
      <BinderList
        tree={tree}
        expandedNodeIds={expandedNodeIds}
        selectedNodeId={selectedNodeId}
        contentLabel={contentLabel}
        actions={actions}
      />
      <div className="mt-2 flex flex-wrap gap-1">
        <button type="button" title={`Add ${lowerLabel}`} onClick={() => addPage("text")} className={footerButton}>
          <FilePlus size={12} aria-hidden /> {contentLabel}
        </button>
        <button type="button" title="Add spreadsheet" onClick={() => addPage("sheet")} className={footerButton}>
          <Table size={12} aria-hidden /> Sheet
        </button>
        {!hasCharacters && (
          <button
            type="button"
            aria-label="Add Characters document"
            title="Add a Characters document (character builder)"
            onClick={addCharactersDocument}
            className={footerButton}
          >
            <Users size={12} aria-hidden /> Characters
          </button>
        )}
        <button
          type="button"
          title={`Generate the next ${lowerLabel} with AI`}
          disabled={generating}
          onClick={() => void generateNext()}
          className={`${footerButton} text-[#E8861A] disabled:opacity-50`}
        >
          <WandSparkles size={12} aria-hidden /> {generating ? "Writing…" : `AI ${contentLabel}`}
        </button>
      </div>
      {error && <p className="mt-1 px-2 text-xs text-red-600">{error}</p>}
      {deleted && (
        <div
          data-testid="undo-toast"
          role="status"
          className="fixed bottom-4 left-4 z-[70] flex items-center gap-3 rounded-lg bg-gray-800 px-4 py-2 text-sm text-white shadow-lg"
        >
          {/* Clipped rather than hidden: the same ellipsis, and tools that read the visible text still get the whole label. */}
          <span className="whitespace-nowrap">
            Deleted “
            <span className="inline-block max-w-[220px] overflow-clip text-ellipsis whitespace-nowrap align-bottom">{deleted.label}</span>”
          </span>
          <button
            type="button"
            onClick={() => {
              undoDeletePage();
              setDeleted(null);
            }}
            className="flex items-center gap-1 font-medium text-[#F5A94F] hover:text-white"
          >
            <Undo2 size={14} aria-hidden /> Undo
          </button>
        </div>
      )}
    </div>
  );
}

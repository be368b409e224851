// The binder: the open project's page tree with its footer buttons and the undo toast.
import { Fragment, useEffect, useState } from "react";
import { FilePlus, Table, Undo2, Users, WandSparkles } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { useUIStore } from "../common/uiStore";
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
import { classifyNode, hasCharactersDocument, rowIndent } from "./binderRules";
import type { DocumentMap, TreeNode } from "../common/model";
import { useProjectStore } from "./projectStore";
import { TreeNodeRow } from "./TreeNodeRow";

/** How long the undo toast stays after the last deletion. */
export const UNDO_TOAST_MS = 6000;

interface BranchProps {
  nodes: readonly TreeNode[];
  documents: DocumentMap;
  selectedNodeId: string | null;
  expandedNodeIds: ReadonlySet<string>;
  contentLabel: string;
  onDeleted: (label: string) => void;
  onAiError: (text: string | null) => void;
}

function Branch(props: BranchProps) {
  const { documents, selectedNodeId, expandedNodeIds, contentLabel } = props;
  const { toggleExpanded, setSelectedNode } = useProjectStore(
    useShallow((s) => ({ toggleExpanded: s.toggleExpanded, setSelectedNode: s.setSelectedNode })),
  );
  return (
    <>
      {props.nodes.map((node) => {
        const expanded = expandedNodeIds.has(node.id);
        const rowClass = classifyNode(node, documents);
        const extra =
          rowClass === "characters"
            ? {
                onAddChild: () => addCharacterTo(node.id),
                addChildTitle: "Add character",
                onGenerate: () => {
                  props.onAiError(null);
                  void generateCharacterInto(node.id).then((text) => text !== null && props.onAiError(text));
                },
                generateTitle: "Generate character with AI",
              }
            : rowClass === "other"
              ? { onAddChild: () => addPage("text", node.id) }
              : {};
        const children = node.children ?? [];
        return (
          <Fragment key={node.id}>
            <TreeNodeRow
              node={node}
              selected={node.id === selectedNodeId}
              expanded={expanded}
              onSelect={() => setSelectedNode(node.id)}
              onToggleExpand={() => toggleExpanded(node.id)}
              onRename={(label) => renamePage(node, label)}
              onDelete={() => {
                deletePage(node.id);
                props.onDeleted(node.label);
              }}
              onMove={(draggedId, position) => dropOnNode(draggedId, node.id, position)}
              {...extra}
            />
            {expanded && children.length > 0 && <Branch {...props} nodes={children} />}
            {expanded && node.expandable && children.length === 0 && (
              <button
                type="button"
                onClick={() => addPage("text", node.id)}
                style={{ paddingLeft: rowIndent(node.depth) + 16 }}
                className="flex items-center gap-1 py-1 text-xs text-gray-400 hover:text-gray-600"
              >
                <FilePlus size={12} aria-hidden />
                Add {contentLabel.toLowerCase()}
              </button>
            )}
          </Fragment>
        );
      })}
    </>
  );
}

export function ProjectTree() {
  const tree = useProjectStore((s) => s.currentProject?.tree ?? null);
  const documents = useProjectStore((s) => s.documents);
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
      <div role="tree" aria-label="Pages" className="flex flex-col gap-0.5">
        <Branch
          nodes={tree}
          documents={documents}
          selectedNodeId={selectedNodeId}
          expandedNodeIds={expandedNodeIds}
          contentLabel={contentLabel}
          onDeleted={(label) => setDeleted({ label })}
          onAiError={setError}
        />
      </div>
      <div className="mt-2 flex flex-wrap gap-1">
        <button type="button" title={`Add ${lowerLabel}`} onClick={() => addPage("text")} className={footerButton}>
          <FilePlus size={12} aria-hidden /> {contentLabel}
        </button>
        <button type="button" title="Add spreadsheet" onClick={() => addPage("sheet")} className={footerButton}>
          <Table size={12} aria-hidden /> Sheet
        </button>
        {!hasCharactersDocument(documents) && (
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

// One row of the binder: select, expand, rename in place, hover buttons and drop zones.
import { useRef, useState, type DragEvent, type KeyboardEvent } from "react";
import { ChevronDown, ChevronRight, Pencil, Plus, Trash2, WandSparkles } from "lucide-react";
import { dropPosition, isFolder, rowIndent, type DropPosition } from "./binderRules";
import type { TreeNode } from "../../common/model";
import { treeIcon } from "./treeIcons";

export interface TreeNodeRowProps {
  node: TreeNode;
  selected: boolean;
  expanded: boolean;
  onSelect: () => void;
  onToggleExpand: () => void;
  onRename: (label: string) => void;
  onDelete: () => void;
  onAddChild?: () => void;
  addChildTitle?: string;
  onGenerate?: () => void;
  generateTitle?: string;
  onMove?: (draggedId: string, position: DropPosition) => void;
}

const DROP_STYLES: Record<DropPosition, string> = {
  before: "shadow-[inset_0_2px_0_0_#E8861A]",
  after: "shadow-[inset_0_-2px_0_0_#E8861A]",
  inside: "ring-2 ring-inset ring-[#E8861A]",
};

function positionAt(event: DragEvent<HTMLElement>): DropPosition {
  const rect = event.currentTarget.getBoundingClientRect();
  return dropPosition(event.clientY, rect.top, rect.height);
}

export function TreeNodeRow(props: TreeNodeRowProps) {
  const { node, selected, expanded, onMove } = props;
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  // The field fires its blur when Enter or Escape removes it, before the row
  // re-renders; the ref tells that late blur that renaming has already ended.
  const renaming = useRef(false);
  const [drop, setDrop] = useState<DropPosition | null>(null);
  const folder = isFolder(node);
  const Icon = treeIcon(node.icon);

  const startRename = () => {
    setDraft(node.label);
    setEditing(true);
    renaming.current = true;
  };
  const finishRename = () => {
    if (!renaming.current) return;
    renaming.current = false;
    setEditing(false);
    props.onRename(draft);
  };
  const cancelRename = () => {
    renaming.current = false;
    setEditing(false);
  };
  const onRowClick = () => {
    if (editing) return;
    if (folder) props.onToggleExpand();
    props.onSelect();
  };
  const onRowKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (editing || event.key !== "Enter" || event.target !== event.currentTarget) return;
    props.onSelect();
  };

  const dropHandlers = onMove
    ? {
        onDragOver: (event: DragEvent<HTMLDivElement>) => {
          event.preventDefault();
          setDrop(positionAt(event));
        },
        onDragLeave: () => setDrop(null),
        onDrop: (event: DragEvent<HTMLDivElement>) => {
          event.preventDefault();
          const position = positionAt(event);
          setDrop(null);
          const dragged = event.dataTransfer.getData("text/plain");
          if (!dragged || dragged === node.id) return;
          onMove(dragged, position);
        },
      }
    : {};

  const hoverButton = "rounded p-0.5 hover:bg-gray-200";
  return (
    <div
      role="treeitem"
      aria-selected={selected}
      aria-expanded={folder ? expanded : undefined}
      tabIndex={0}
      data-testid={`tree-node-${node.id}`}
      data-dropzone={drop ?? undefined}
      draggable={!editing}
      onDragStart={(event) => event.dataTransfer.setData("text/plain", node.id)}
      onDragEnd={() => setDrop(null)}
      {...dropHandlers}
      onClick={onRowClick}
      onDoubleClick={() => {
        if (!editing) startRename();
      }}
      onKeyDown={onRowKey}
      style={{ paddingLeft: rowIndent(node.depth) }}
      className={`group relative flex cursor-pointer items-center gap-2 rounded-md py-1.5 pr-2 text-sm outline-none ${
        selected
          ? "bg-[#FFF3E6] font-semibold text-gray-900 before:absolute before:inset-y-0 before:left-0 before:w-[3px] before:rounded-l-md before:bg-[#E8861A]"
          : "text-gray-600 hover:bg-gray-100"
      } ${drop ? DROP_STYLES[drop] : ""}`}
    >
      {selected ? (
        <Icon size={14} className="shrink-0 text-[#E8861A]" aria-hidden />
      ) : (
        <Icon size={15} className="shrink-0 text-gray-500" aria-hidden />
      )}
      {editing ? (
        <input
          autoFocus
          aria-label={`Rename ${node.label}`}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onClick={(event) => event.stopPropagation()}
          onDoubleClick={(event) => event.stopPropagation()}
          onKeyDown={(event) => {
            event.stopPropagation();
            if (event.key === "Enter") finishRename();
            else if (event.key === "Escape") cancelRename();
          }}
          onBlur={finishRename}
          className="min-w-0 flex-1 rounded border border-[#E8861A] bg-white px-1 text-sm text-gray-900 outline-none"
        />
      ) : (
        <span className="min-w-0 flex-1 truncate">{node.label}</span>
      )}
      {!editing &&
        node.tags?.map((tag, i) => (
          <span key={`${tag}-${i}`} className="shrink-0 text-xs">
            {tag}
          </span>
        ))}
      {!editing && (
        <span className="hidden shrink-0 items-center gap-0.5 group-hover:flex group-focus-within:flex" onClick={(event) => event.stopPropagation()}>
          {props.onGenerate && (
            <button
              type="button"
              title={props.generateTitle ?? "Generate with AI"}
              aria-label={`${props.generateTitle ?? "Generate with AI"} ${node.label}`}
              onClick={props.onGenerate}
              className={`${hoverButton} text-[#E8861A]`}
            >
              <WandSparkles size={12} aria-hidden />
            </button>
          )}
          {props.onAddChild && (
            <button
              type="button"
              title={props.addChildTitle ?? "Add inside"}
              aria-label={`${props.addChildTitle ?? "Add inside"} ${node.label}`}
              onClick={props.onAddChild}
              className={hoverButton}
            >
              <Plus size={12} aria-hidden />
            </button>
          )}
          <button type="button" title="Rename" aria-label={`Rename ${node.label}`} onClick={startRename} className={hoverButton}>
            <Pencil size={12} aria-hidden />
          </button>
          <button
            type="button"
            title="Delete"
            aria-label={`Delete ${node.label}`}
            onClick={props.onDelete}
            className={`${hoverButton} hover:text-red-600`}
          >
            <Trash2 size={12} aria-hidden />
          </button>
        </span>
      )}
      {folder && (
        <button
          type="button"
          title={expanded ? "Collapse" : "Expand"}
          aria-label={`${expanded ? "Collapse" : "Expand"} ${node.label}`}
          onClick={(event) => {
            event.stopPropagation();
            props.onToggleExpand();
          }}
          className="shrink-0 rounded p-0.5 text-gray-500 hover:bg-gray-200"
        >
          {expanded ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        </button>
      )}
    </div>
  );
}

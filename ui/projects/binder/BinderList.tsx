// The binder's rows as a virtual list: only the lines in view (and a few beyond) are in the page, and
// each row re-renders only when its own node, selection, expansion or row class changes.
import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type DragEvent, type FocusEvent } from "react";
import { defaultRangeExtractor, measureElement, observeElementRect, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { FilePlus } from "lucide-react";
import { classifyNode, rowIndent, visibleLines, type BinderLine, type DropPosition } from "./binderRules";
import type { TreeNode } from "../../common/model";
import { useProjectStore } from "../projectStore";
import { TreeNodeRow } from "./TreeNodeRow";

/** What a row can do, keyed by node: one object for the binder's lifetime, so rows compare equal. */
export interface BinderRowActions {
  select: (id: string) => void;
  toggle: (id: string) => void;
  rename: (node: TreeNode, label: string) => void;
  remove: (node: TreeNode) => void;
  move: (draggedId: string, targetId: string, position: DropPosition) => void;
  addPage: (parentId: string) => void;
  addCharacter: (id: string) => void;
  generateCharacter: (id: string) => void;
}

interface BinderRowProps {
  node: TreeNode;
  selected: boolean;
  expanded: boolean;
  actions: BinderRowActions;
}

/** One node's row with the buttons its class gives it; the class is read from the node's own document. */
export const BinderRow = memo(function BinderRow({ node, selected, expanded, actions }: BinderRowProps) {
  const rowClass = useProjectStore((s) => classifyNode(node, s.documents));
  const extra =
    rowClass === "characters"
      ? {
          onAddChild: () => actions.addCharacter(node.id),
          addChildTitle: "Add character",
          onGenerate: () => actions.generateCharacter(node.id),
          generateTitle: "Generate character with AI",
        }
      : rowClass === "other"
        ? { onAddChild: () => actions.addPage(node.id) }
        : {};
  return (
    <TreeNodeRow
      node={node}
      selected={selected}
      expanded={expanded}
      onSelect={() => actions.select(node.id)}
      onToggleExpand={() => actions.toggle(node.id)}
      onRename={(label) => actions.rename(node, label)}
      onDelete={() => actions.remove(node)}
      onMove={(draggedId, position) => actions.move(draggedId, node.id, position)}
      {...extra}
    />
  );
});

/** Estimated heights before a line is measured: a row (text-sm with 6 px above and below), the add link. */
const ROW_HEIGHT = 32;
const ADD_LINK_HEIGHT = 24;
/** Rows 2 px apart. */
const ROW_GAP = 2;

/** The nearest ancestor that scrolls vertically; without one, the list's own parent. */
function scrollParent(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    if (overflowY === "auto" || overflowY === "scroll") return parent;
  }
  return element.parentElement;
}

const lineKey = (line: BinderLine) => (line.kind === "row" ? line.node.id : `add:${line.node.id}`);

/** The id of the row holding `target`, if any. */
const rowIdAt = (target: EventTarget | null) =>
  target instanceof Element ? (target.closest("[data-line-id]")?.getAttribute("data-line-id") ?? null) : null;

interface BinderListProps {
  tree: readonly TreeNode[];
  expandedNodeIds: ReadonlySet<string>;
  selectedNodeId: string | null;
  contentLabel: string;
  actions: BinderRowActions;
}

export function BinderList({ tree, expandedNodeIds, selectedNodeId, contentLabel, actions }: BinderListProps) {
  const lines = useMemo(() => visibleLines(tree, expandedNodeIds), [tree, expandedNodeIds]);
  const listRef = useRef<HTMLDivElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  // A row that holds the focus (a rename field among it) or is being dragged stays mounted when scrolled away.
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);

  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const parent = scrollParent(list);
    setScroller(parent);
    if (parent) setScrollMargin(list.getBoundingClientRect().top - parent.getBoundingClientRect().top + parent.scrollTop);
  }, []);

  const pinned = useMemo(() => {
    const ids = new Set([focusedId, draggedId]);
    const indices: number[] = [];
    lines.forEach((line, index) => line.kind === "row" && ids.has(line.node.id) && indices.push(index));
    return indices;
  }, [lines, focusedId, draggedId]);

  const rangeExtractor = useCallback(
    (range: Range) => {
      const indices = defaultRangeExtractor(range);
      const extra = pinned.filter((index) => !indices.includes(index));
      return extra.length ? [...indices, ...extra].sort((a, b) => a - b) : indices;
    },
    [pinned],
  );

  const estimateSize = (index: number) => (lines[index]?.kind === "add" ? ADD_LINK_HEIGHT : ROW_HEIGHT);
  const virtualizer = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scroller,
    estimateSize,
    getItemKey: (index) => lineKey(lines[index]!),
    gap: ROW_GAP,
    overscan: 8,
    scrollMargin,
    rangeExtractor,
    // Without layout (a scroller not laid out yet, a page without layout) the scroller counts as one
    // window high and a line as its estimate.
    observeElementRect: (instance, report) =>
      observeElementRect(instance, (rect) => report(rect.height > 0 ? rect : { width: rect.width, height: window.innerHeight })),
    measureElement: (element, entry, instance) =>
      measureElement(element, entry, instance) || estimateSize(Number(element.getAttribute("data-index"))),
  });

  const onFocus = (event: FocusEvent<HTMLDivElement>) => setFocusedId(rowIdAt(event.target));
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (!listRef.current?.contains(event.relatedTarget as Node | null)) setFocusedId(null);
  };

  return (
    <div
      ref={listRef}
      role="tree"
      aria-label="Pages"
      className="relative"
      style={{ height: virtualizer.getTotalSize() }}
      onFocus={onFocus}
      onBlur={onBlur}
      onDragStart={(event: DragEvent<HTMLDivElement>) => setDraggedId(rowIdAt(event.target))}
      onDragEnd={() => setDraggedId(null)}
    >
      {virtualizer.getVirtualItems().map((item) => {
        const line = lines[item.index]!;
        const { node } = line;
        return (
          <div
            key={item.key}
            data-index={item.index}
            data-line-id={line.kind === "row" ? node.id : undefined}
            ref={virtualizer.measureElement}
            className="absolute left-0 top-0 w-full"
            style={{ transform: `translateY(${item.start - scrollMargin}px)` }}
          >
            {line.kind === "row" ? (
              <BinderRow node={node} selected={node.id === selectedNodeId} expanded={line.expanded} actions={actions} />
            ) : (
              <button
                type="button"
                onClick={() => actions.addPage(node.id)}
                style={{ paddingLeft: rowIndent(node.depth) + 16 }}
                className="flex items-center gap-1 py-1 text-xs text-gray-400 hover:text-gray-600"
              >
                <FilePlus size={12} aria-hidden />
                Add {contentLabel.toLowerCase()}
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}

// Pure rules of the binder: drop positions, indentation, row classes and where new pages go.
import { isSheetContent } from "../../sheets/sheetContent";
import { isCharactersContent } from "../../story/characters";
import { isGoalsNode } from "../../story/goals";
import { formatJournalDate } from "../../story/journal";
import type { DocumentMap, ProjectDocument, TreeNode } from "../../common/model";
import { findNode } from "../treeOperations";

export type DropPosition = "before" | "inside" | "after";

/** Where a pointer at `pointerY` falls on a row: the top 30 % before, the bottom 30 % after, else inside. */
export function dropPosition(pointerY: number, rowTop: number, rowHeight: number): DropPosition {
  const f = (pointerY - rowTop) / (rowHeight === 0 ? 1 : rowHeight);
  if (f < 0.3) return "before";
  if (f > 0.7) return "after";
  return "inside";
}

/** Left indentation of a row's content in pixels; depths beyond 2 are not indented further. */
export function rowIndent(depth: number): number {
  return 8 + 16 * Math.min(Math.max(depth, 0), 2);
}

export type RowClass = "characters" | "sheet" | "goals" | "other";

type ContentClass = "characters" | "sheet" | null;

// A document's class by its kind and content, kept per document object: stored documents are replaced,
// never changed in place, so the binder reads a big sheet's or list's JSON once, not on every store change.
const contentClasses = new WeakMap<object, ContentClass>();

function contentClass(doc: ProjectDocument): ContentClass {
  let found = contentClasses.get(doc);
  if (found === undefined) {
    found =
      doc.kind === "characters" || isCharactersContent(doc.content)
        ? "characters"
        : doc.kind === "sheet" || isSheetContent(doc.content)
          ? "sheet"
          : null;
    contentClasses.set(doc, found);
  }
  return found;
}

/** The class that decides a row's add and generate buttons. */
export function classifyNode(node: TreeNode, documents: DocumentMap): RowClass {
  const doc = documents.get(node.id);
  const byContent = doc ? contentClass(doc) : null;
  if (byContent) return byContent;
  if (isGoalsNode(node)) return "goals";
  return "other";
}

/** A node is a folder when it is marked expandable or has children. */
export function isFolder(node: TreeNode): boolean {
  return node.expandable === true || (node.children?.length ?? 0) > 0;
}

/** Nodes in preorder: a node before its children, siblings in order. */
export function* walkTree(tree: readonly TreeNode[]): Generator<TreeNode> {
  for (const node of tree) {
    yield node;
    if (node.children) yield* walkTree(node.children);
  }
}

/** The default parent of a new page: the selected node when it is marked expandable, else the top level. */
export function selectedFolderId(tree: readonly TreeNode[], selectedId: string | null): string | null {
  if (!selectedId) return null;
  return findNode(tree, selectedId)?.expandable ? selectedId : null;
}

/** The first expandable node whose label mentions "scene"; null means the top level. */
export function findSceneFolder(tree: readonly TreeNode[]): string | null {
  for (const node of walkTree(tree)) {
    if (node.expandable && node.label.toLowerCase().includes("scene")) return node.id;
  }
  return null;
}

/** Label of a page added from the binder: "New Sheet", a journal entry's date, or "New " and the content label. */
export function newPageLabel(kind: "text" | "sheet", mode: string, contentLabel: string, today: Date = new Date()): string {
  if (kind === "sheet") return "New Sheet";
  if (mode === "journal") return formatJournalDate(today);
  return `New ${contentLabel}`;
}

/** Whether any document of the project is a character list, by kind or by content. */
export function hasCharactersDocument(documents: DocumentMap): boolean {
  for (const doc of documents.values()) if (contentClass(doc) === "characters") return true;
  return false;
}

/** One line of the binder's list: a node's row, or the add link under an open, empty expandable node. */
export type BinderLine = { kind: "row"; node: TreeNode; expanded: boolean } | { kind: "add"; node: TreeNode };

/** The binder's lines top to bottom: rows in preorder, the children of expanded nodes only. */
export function visibleLines(tree: readonly TreeNode[], expandedIds: ReadonlySet<string>): BinderLine[] {
  const lines: BinderLine[] = [];
  const visit = (nodes: readonly TreeNode[]) => {
    for (const node of nodes) {
      const expanded = expandedIds.has(node.id);
      lines.push({ kind: "row", node, expanded });
      const children = node.children ?? [];
      if (expanded && children.length > 0) visit(children);
      else if (expanded && node.expandable) lines.push({ kind: "add", node });
    }
  };
  visit(tree);
  return lines;
}

// Pure rules of the binder: drop positions, indentation, row classes and where new pages go.
import { isSheetContent } from "../sheets/sheetContent";
import { isCharactersContent } from "../story/characters";
import { isGoalsNode } from "../story/goals";
import { formatJournalDate } from "../story/journal";
import type { DocumentMap, TreeNode } from "../common/model";
import { findNode } from "./treeOperations";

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

/** The class that decides a row's add and generate buttons. */
export function classifyNode(node: TreeNode, documents: DocumentMap): RowClass {
  const doc = documents.get(node.id);
  if (doc && (doc.kind === "characters" || isCharactersContent(doc.content))) return "characters";
  if (doc && (doc.kind === "sheet" || isSheetContent(doc.content))) return "sheet";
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
  for (const doc of documents.values()) if (doc.kind === "characters" || isCharactersContent(doc.content)) return true;
  return false;
}

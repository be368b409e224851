// Which page is the goals and statistics page.
import type { TreeNode } from "../common/model";
import { findNode } from "./treeOperations";

export const GOALS_NODE_ID = "goalsStats";

/** A node is the goals page by its id "goalsStats" or a label that contains "goals" in any case. */
export function isGoalsNode(node: Pick<TreeNode, "id" | "label">): boolean {
  return node.id === GOALS_NODE_ID || node.label.toLowerCase().includes("goals");
}

/** The selected id names the goals page: "goalsStats" always, else a goals node of the tree. */
export function isGoalsPage(tree: readonly TreeNode[], selectedId: string | null | undefined): boolean {
  if (!selectedId) return false;
  if (selectedId === GOALS_NODE_ID) return true;
  const node = findNode(tree, selectedId);
  return node !== undefined && isGoalsNode(node);
}

// Which page is the goals and statistics page.
import type { TreeNode } from "../common/model";
import { GOALS_NODE_ID, isGoalsNode } from "../story/goals";
import { findNode } from "./treeOperations";

export { GOALS_NODE_ID, isGoalsNode };

/** The selected id names the goals page: "goalsStats" always, else a goals node of the tree. */
export function isGoalsPage(tree: readonly TreeNode[], selectedId: string | null | undefined): boolean {
  if (!selectedId) return false;
  if (selectedId === GOALS_NODE_ID) return true;
  const node = findNode(tree, selectedId);
  return node !== undefined && isGoalsNode(node);
}

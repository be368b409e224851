// Which page is the goals and statistics page.
import type { TreeNode } from "../projects/model";
import { findNode } from "../projects/treeOperations";
import { GOALS_NODE_ID, isGoalsNode } from "../story/goals";

export { GOALS_NODE_ID, isGoalsNode };

/** The selected id names the goals page: "goalsStats" always, else a goals node of the tree. */
export function isGoalsPage(tree: readonly TreeNode[], selectedId: string | null | undefined): boolean {
  if (!selectedId) return false;
  if (selectedId === GOALS_NODE_ID) return true;
  const node = findNode(tree, selectedId);
  return node !== undefined && isGoalsNode(node);
}

// Pure functions over the page tree. None changes a tree in place: each builds a new tree that
// shares the nodes it did not touch.
import type { TreeNode } from "../common/model";

export type MovePosition = "before" | "after" | "inside";

/** A new tree in which every node is replaced by f of it; f sees a node before its children. */
export function mapTree(tree: readonly TreeNode[], f: (node: TreeNode) => TreeNode): TreeNode[] {
  return tree.map((node) => {
    const mapped = f(node);
    return mapped.children ? { ...mapped, children: mapTree(mapped.children, f) } : mapped;
  });
}

/** The node's id followed by the ids of all its descendants in preorder. */
export function getSubtreeIds(node: TreeNode): string[] {
  const ids: string[] = [];
  const stack: TreeNode[] = [node];
  while (stack.length > 0) {
    const current = stack.pop()!;
    ids.push(current.id);
    const children = current.children ?? [];
    for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
  }
  return ids;
}

/** The number of levels of a subtree: 1 for a page without children. */
export function subtreeHeight(node: TreeNode): number {
  let height = 0;
  const stack: [TreeNode, number][] = [[node, 1]];
  while (stack.length > 0) {
    const [current, level] = stack.pop()!;
    if (level > height) height = level;
    for (const child of current.children ?? []) stack.push([child, level + 1]);
  }
  return height;
}

/** The first node in preorder with that id. */
export function findNode(tree: readonly TreeNode[], id: string): TreeNode | undefined {
  for (const node of tree) {
    if (node.id === id) return node;
    const found = node.children ? findNode(node.children, id) : undefined;
    if (found) return found;
  }
  return undefined;
}

/** A copy of the subtree whose root has depth d and every descendant its parent's depth + 1. */
export function setSubtreeDepth(node: TreeNode, depth: number): TreeNode {
  const copy: TreeNode = { ...node, depth };
  if (node.children) copy.children = node.children.map((child) => setSubtreeDepth(child, depth + 1));
  return copy;
}

/**
 * The tree without the node of that id and its subtree, and the removed node. The top-level list is
 * searched first; only then the children, node by node, stopping at the first list that held it.
 */
export function removeNode(tree: readonly TreeNode[], id: string): { tree: TreeNode[]; removed: TreeNode | undefined } {
  const index = tree.findIndex((n) => n.id === id);
  if (index >= 0) return { tree: [...tree.slice(0, index), ...tree.slice(index + 1)], removed: tree[index] };
  for (let i = 0; i < tree.length; i++) {
    const children = tree[i].children;
    if (!children) continue;
    const inner = removeNode(children, id);
    if (inner.removed) {
      const next = [...tree];
      next[i] = { ...tree[i], children: inner.tree };
      return { tree: next, removed: inner.removed };
    }
  }
  return { tree: [...tree], removed: undefined };
}

/** Parent id (null at the top) and sibling index of the first node in preorder with that id. */
export function locateNode(
  tree: readonly TreeNode[],
  id: string,
  parentId: string | null = null,
): { parentId: string | null; index: number } | undefined {
  for (let i = 0; i < tree.length; i++) {
    const node = tree[i];
    if (node.id === id) return { parentId, index: i };
    if (node.children) {
      const found = locateNode(node.children, id, node.id);
      if (found) return found;
    }
  }
  return undefined;
}

function insertAt(list: readonly TreeNode[], index: number, node: TreeNode): TreeNode[] {
  const at = Math.min(Math.max(index, 0), list.length);
  return [...list.slice(0, at), node, ...list.slice(at)];
}

/** Inserts a node at the index (or the end when the list is shorter) of the parent's children, or the top level. */
export function insertNode(tree: readonly TreeNode[], parentId: string | null, index: number, node: TreeNode): TreeNode[] {
  if (parentId === null) return insertAt(tree, index, node);
  let done = false;
  return mapTree(tree, (n) => {
    if (done || n.id !== parentId) return n;
    done = true;
    return { ...n, children: insertAt(n.children ?? [], index, node) };
  });
}

/** Appends a child to the first node of that id, making it an expanded folder. */
export function appendChild(tree: readonly TreeNode[], parentId: string, child: TreeNode): TreeNode[] {
  let done = false;
  return mapTree(tree, (n) => {
    if (done || n.id !== parentId) return n;
    done = true;
    // The child is mapped afterwards as part of the children; it is a fresh node, so that is harmless.
    return { ...n, expandable: true, expanded: true, children: [...(n.children ?? []), child] };
  });
}

/** Inserts the node before or after the target in the first sibling list (from the top down) that holds it. */
export function insertBeside(
  tree: readonly TreeNode[],
  targetId: string,
  node: TreeNode,
  after: boolean,
): { tree: TreeNode[]; inserted: boolean } {
  const index = tree.findIndex((n) => n.id === targetId);
  if (index >= 0) return { tree: insertAt(tree, after ? index + 1 : index, node), inserted: true };
  for (let i = 0; i < tree.length; i++) {
    const children = tree[i].children;
    if (!children) continue;
    const inner = insertBeside(children, targetId, node, after);
    if (inner.inserted) {
      const next = [...tree];
      next[i] = { ...tree[i], children: inner.tree };
      return { tree: next, inserted: true };
    }
  }
  return { tree: [...tree], inserted: false };
}

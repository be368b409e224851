// Trees nested very deep: a stored one is refused with the reader's message (not a stack
// overflow, not a save that runs out of memory), and no move or new page goes below the limit.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MAX_TREE_DEPTH, type Project, type TreeNode } from "../common/model";
import { fakeHost, putFile } from "../testing/fakeHost";
import { asMap } from "../testing/maps";
import { openProjectPath } from "./openProjectPath";
import { checkTree, parseProjectFile, TREE_TOO_DEEP } from "./storage/projectFormat";
import { useProjectStore } from "./projectStore";
import { DRAFT_STORAGE_KEY, readDraft } from "./recoveryDraft";
import { subtreeHeight } from "./treeOperations";

vi.mock("../host", async () => await import("../testing/fakeHost"));

/** The stored form of a chain of `depth` pages, each the only child of the one before. */
function storedChain(depth: number): unknown[] {
  const root: Record<string, unknown> = { id: "n1", label: "1", icon: "FileText", depth: 1 };
  let node = root;
  for (let d = 2; d <= depth; d++) {
    const child: Record<string, unknown> = { id: `n${d}`, label: String(d), icon: "FileText", depth: d };
    node.children = [child];
    node = child;
  }
  return [root];
}

/** The same chain as a tree in memory, with correct depths. */
function chain(depth: number, prefix = "n"): TreeNode {
  const root: TreeNode = { id: `${prefix}1`, label: "1", icon: "FileText", depth: 1 };
  let node = root;
  for (let d = 2; d <= depth; d++) {
    const child: TreeNode = { id: `${prefix}${d}`, label: String(d), icon: "FileText", depth: d };
    node.children = [child];
    node = child;
  }
  return root;
}

/** A project file whose tree is a chain `depth` pages deep, written out directly (stringifying it would recurse). */
function fileWithChain(depth: number): string {
  const open = Array.from({ length: depth }, (_, i) => `{"id":"n${i + 1}","label":"${i + 1}","icon":"FileText","depth":${i + 1},"children":[`).join("");
  const tree = `[${open}${"]}".repeat(depth)}]`;
  return `{"format":"qlp","version":1,"manifest":{"id":"deep","name":"Deep","mode":"book","lastModified":"2026-01-01T00:00:00.000Z","tree":${tree}},"scenes":[]}`;
}

const state = () => useProjectStore.getState();

beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  localStorage.clear();
});
afterEach(() => useProjectStore.setState(useProjectStore.getInitialState(), true));

describe("reading deep trees", () => {
  it.each([
    [MAX_TREE_DEPTH, "opened"],
    [MAX_TREE_DEPTH + 1, "refused"],
    [5_000, "refused"],
    [20_000, "refused"],
  ] as [number, string][])("a tree %i levels deep is %s", (depth, outcome) => {
    const read = () => checkTree(storedChain(depth));
    if (outcome === "opened") expect(subtreeHeight(read()[0])).toBe(depth);
    else expect(read).toThrow(TREE_TOO_DEEP);
  });

  it("duplicate ids lift their children without adding a level", () => {
    // Each duplicate of "a" is replaced by its children, so nesting duplicates adds no depth.
    let nested: Record<string, unknown> = { id: "leaf" };
    for (let i = 0; i < 2 * MAX_TREE_DEPTH; i++) nested = { id: "a", children: [nested] };
    const tree = checkTree([{ id: "a" }, nested]);
    expect(tree.map((n) => [n.id, n.depth])).toEqual([["a", 1], ["leaf", 1]]);
  });

  it("a project file with a tree too deep fails with the reader's message, before any store changes", async () => {
    expect(parseProjectFile(fileWithChain(MAX_TREE_DEPTH)).manifest.tree).toHaveLength(1);
    putFile("/d/deep.qlp", fileWithChain(20_000));
    expect(() => parseProjectFile(fileWithChain(20_000))).toThrow(TREE_TOO_DEEP);
    await expect(openProjectPath("/d/deep.qlp")).rejects.toThrow(TREE_TOO_DEEP);
    expect(state().currentProject).toBeNull();
  });

  it("a recovery draft with a tree too deep is no draft", () => {
    localStorage.setItem(DRAFT_STORAGE_KEY, JSON.stringify({ savedAt: "x", project: { id: "d", tree: storedChain(MAX_TREE_DEPTH + 1) }, documents: {} }));
    expect(readDraft()).toBeNull();
  });
});

describe("moving and adding at the limit", () => {
  function open(tree: TreeNode[]): void {
    const project: Project = { id: "p", name: "P", mode: "book", lastModified: "2026-01-01", tree };
    state().setCurrentProject(project);
    state().setDocuments(asMap({}));
  }
  const depthOf = (id: string) => {
    const walk = (nodes: readonly TreeNode[]): number | undefined => {
      for (const n of nodes) {
        if (n.id === id) return n.depth;
        const found = walk(n.children ?? []);
        if (found !== undefined) return found;
      }
      return undefined;
    };
    return walk(state().currentProject!.tree);
  };

  it.each([
    ["a page inside the deepest page", "x1", `n${MAX_TREE_DEPTH}`, "inside", 1, false],
    ["a page inside the page above the deepest", "x1", `n${MAX_TREE_DEPTH - 1}`, "inside", 1, true],
    ["a two-level subtree inside the page above the deepest", "x1", `n${MAX_TREE_DEPTH - 1}`, "inside", 2, false],
    ["a two-level subtree beside the deepest page", "x1", `n${MAX_TREE_DEPTH}`, "after", 2, false],
    ["a page beside the deepest page", "x1", `n${MAX_TREE_DEPTH}`, "before", 1, true],
  ] as [string, string, string, "inside" | "before" | "after", number, boolean][])(
    "moving %s",
    (_name, id, target, position, height, moved) => {
      open([chain(MAX_TREE_DEPTH), chain(height, "x")]);
      const before = state().currentProject!.tree;
      state().moveTreeNode(id, target, position);
      if (!moved) {
        expect(state().currentProject!.tree).toBe(before);
        return;
      }
      expect(depthOf(id)).toBe(position === "inside" ? depthOf(target)! + 1 : depthOf(target));
      expect(Math.max(...[...Array(height).keys()].map((i) => depthOf(`x${i + 1}`)!))).toBeLessThanOrEqual(MAX_TREE_DEPTH);
    },
  );

  it("no page is added below the deepest level", () => {
    open([chain(MAX_TREE_DEPTH)]);
    expect(state().addTreeNode(`n${MAX_TREE_DEPTH}`, { label: "Too deep" })).toBeNull();
    expect(state().addTreeNode(`n${MAX_TREE_DEPTH - 1}`, { label: "Just fits" })).not.toBeNull();
  });
});

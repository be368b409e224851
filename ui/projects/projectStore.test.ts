import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useEditorStore } from "../common/editorStore";
import type { Project, TreeNode } from "../common/model";
import { findNode, useProjectStore } from "./projectStore";
import { DEMO_PROJECT, RECENT_PROJECTS_KEY, initialRecentProjects, loadRecentProjects } from "./recentProjects";
import { asMap } from "../testing/maps";

const n = (id: string, depth: number, children?: TreeNode[]): TreeNode => ({
  id,
  label: id.toUpperCase(),
  icon: "FileText",
  depth,
  ...(children ? { expandable: true, children } : {}),
});

function open(tree: TreeNode[], id = "p1"): void {
  const project: Project = { id, name: "P", mode: "book", lastModified: "2026-01-01", tree };
  const s = useProjectStore.getState();
  s.setCurrentProject(project);
  s.setDocuments(asMap({ a: { title: "A", content: "<p>a</p>", notes: "" }, b: { title: "B", content: "<p>b</p>", notes: "", kind: "text" } }));
  s.setSelectedNode("a");
}

const tree = () => useProjectStore.getState().currentProject!.tree;
const state = () => useProjectStore.getState();

beforeEach(() => {
  localStorage.clear();
  open([n("f", 1, [n("a", 2), n("b", 2)]), n("c", 1, [n("d", 2, [n("e", 3)])])]);
});
afterEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
});

describe("adding pages", () => {
  it("a page under a leaf makes it an expanded folder, selects the page and gives it an empty text document", () => {
    const id = state().addTreeNode("a", { label: "New" })!;
    const parent = findNode(tree(), "a")!;
    expect(parent).toMatchObject({ expandable: true, expanded: true, children: [{ id, label: "New", icon: "FileText", depth: 3 }] });
    expect(state().selectedNodeId).toBe(id);
    expect(state().expandedNodeIds.has("a")).toBe(true);
    expect(state().documents.get(id)).toEqual({ title: "New", content: "<p></p>", notes: "", kind: "text" });
  });

  it.each([
    ["sheet", undefined, (c: string) => JSON.parse(c).rows.length === 8 && JSON.parse(c).rows[0].length === 5, "BarChart3"],
    ["characters", undefined, (c: string) => JSON.parse(c).characters.length === 0, "Users"],
    ["sheet", "kept as given", (c: string) => c === "kept as given", "BarChart3"],
  ] as const)("a %s page with content %s", (kind, content, check, icon) => {
    const id = state().addTreeNode(null, { label: "X", kind, content })!;
    expect(check(state().documents.get(id)!.content)).toBe(true);
    expect(tree().at(-1)).toMatchObject({ id, depth: 1, icon });
  });

  it("gives null without an open project", () => {
    state().setCurrentProject(null);
    expect(state().addTreeNode(null, { label: "X" })).toBeNull();
  });
});

describe("renaming", () => {
  it("trims the label for node and document; blanks do nothing", () => {
    state().renameTreeNode("a", "  Opening  ");
    expect(findNode(tree(), "a")!.label).toBe("Opening");
    expect(state().documents.get("a")!.title).toBe("Opening");
    const before = state().currentProject;
    state().renameTreeNode("a", "   ");
    expect(state().currentProject).toBe(before);
    state().renameTreeNode("e", "E2");
    expect(state().documents.get("e")!).toBeUndefined();
  });
});

describe("deleting and undo", () => {
  it("removes a folder with its documents and puts it back at the same place", () => {
    state().deleteTreeNode("f");
    expect(tree().map((x) => x.id)).toEqual(["c"]);
    expect([...state().documents.keys()]).toEqual([]);
    expect(state().selectedNodeId).toBe("c");
    state().undoDeleteTreeNode();
    expect(tree().map((x) => x.id)).toEqual(["f", "c"]);
    expect([...state().documents.keys()]).toEqual(["a", "b"]);
    expect(state().selectedNodeId).toBe("f");
    expect(state().lastDeleted).toBeNull();
  });

  it("takes the open page's unsaved edits along into the undo slot", () => {
    useEditorStore.setState({ content: "<p>typed</p>", currentSceneTitle: "A*", sceneNotes: "n" });
    state().deleteTreeNode("a");
    state().undoDeleteTreeNode();
    expect(state().documents.get("a")!).toEqual({ title: "A*", content: "<p>typed</p>", notes: "n" });
  });

  it("two deletions: undo restores only the second", () => {
    state().deleteTreeNode("b");
    state().deleteTreeNode("e");
    state().undoDeleteTreeNode();
    expect(findNode(tree(), "e")).toBeDefined();
    expect(findNode(tree(), "b")).toBeUndefined();
  });

  it("deleting the only node leaves no selection", () => {
    open([n("a", 1)]);
    state().deleteTreeNode("a");
    expect(tree()).toEqual([]);
    expect(state().selectedNodeId).toBeNull();
  });

  it("the undo slot does not survive another project being opened", () => {
    state().deleteTreeNode("b");
    open([n("x", 1)], "p2");
    expect(state().lastDeleted).toBeNull();
    state().undoDeleteTreeNode();
    expect(tree().map((x) => x.id)).toEqual(["x"]);
  });

  it("refuses an undo whose parent is gone or whose node is back already", () => {
    state().deleteTreeNode("e");
    state().deleteTreeNode("c");
    useProjectStore.setState({ lastDeleted: { node: n("e", 3), parentId: "d", index: 0, documents: new Map() } });
    const before = state().currentProject;
    state().undoDeleteTreeNode();
    expect(state().currentProject).toBe(before);
  });
});

describe("moving", () => {
  it.each([
    ["into itself", "c", "c", "inside"],
    ["into its descendant", "c", "e", "inside"],
    ["to an unknown target", "c", "zz", "after"],
  ] as const)("changes nothing when moving %s", (_name, id, target, position) => {
    const before = state().currentProject;
    state().moveTreeNode(id, target, position);
    expect(state().currentProject).toBe(before);
  });

  it("re-depths the moved subtree inside a deeper node and beside a deeper node", () => {
    state().moveTreeNode("f", "d", "inside");
    const f = findNode(tree(), "f")!;
    expect([f.depth, f.children![0].depth]).toEqual([3, 4]);
    expect(state().expandedNodeIds.has("d")).toBe(true);
    state().moveTreeNode("f", "e", "before");
    expect(findNode(tree(), "d")!.children!.map((x) => x.id)).toEqual(["f", "e"]);
    expect(findNode(tree(), "f")!.depth).toBe(3);
  });

  it("a folder that loses its last child stays expandable", () => {
    state().moveTreeNode("e", "c", "after");
    expect(findNode(tree(), "d")).toMatchObject({ expandable: true, children: [] });
    expect(tree().map((x) => x.id)).toEqual(["f", "c", "e"]);
  });
});

describe("the recent list", () => {
  const entry = (id: string, pinned?: boolean): Project => ({
    id,
    name: id,
    mode: "book",
    lastModified: "2026-01-01",
    tree: [],
    ...(pinned === undefined ? {} : { pinned }),
  });

  it("starts with the demo project without writing it; the first add stores both without trees", () => {
    expect(initialRecentProjects()).toEqual([{ ...DEMO_PROJECT }]);
    expect(localStorage.getItem(RECENT_PROJECTS_KEY)).toBeNull();
    useProjectStore.setState({ recentProjects: initialRecentProjects() });
    state().addRecentProject({ ...entry("n1"), path: "/x.qlp", wordCount: 5, progressPercent: 0 });
    expect(localStorage.getItem(RECENT_PROJECTS_KEY)).toBe(
      '[{"id":"n1","name":"n1","mode":"book","path":"/x.qlp","lastModified":"2026-01-01","wordCount":5,"progressPercent":0},' +
        '{"id":"demo-1","name":"Mystic Quest","mode":"book","lastModified":"2026-02-23"}]',
    );
  });

  it("keeps pinned entries first, keeps the pin on reopening and holds at most 10", () => {
    useProjectStore.setState({ recentProjects: [] });
    for (let i = 0; i < 11; i++) state().addRecentProject(entry(`e${i}`));
    expect(state().recentProjects.map((e) => e.id)).toEqual(["e10", "e9", "e8", "e7", "e6", "e5", "e4", "e3", "e2", "e1"]);
    state().toggleRecentPinned("e3");
    state().toggleRecentPinned("e5");
    expect(state().recentProjects.slice(0, 3).map((e) => e.id)).toEqual(["e3", "e5", "e10"]);
    state().addRecentProject(entry("e3"));
    expect(state().recentProjects.slice(0, 2).map((e) => [e.id, e.pinned])).toEqual([
      ["e3", true],
      ["e5", true],
    ]);
    state().toggleRecentPinned("e5");
    expect(state().recentProjects.slice(0, 2).map((e) => e.id)).toEqual(["e3", "e5"]);
  });

  it("with 10 pinned entries a new unpinned one falls off at once", () => {
    useProjectStore.setState({ recentProjects: Array.from({ length: 10 }, (_, i) => entry(`p${i}`, true)) });
    state().addRecentProject(entry("new"));
    expect(state().recentProjects.some((e) => e.id === "new")).toBe(false);
  });

  it("removing every entry stores an empty list", () => {
    useProjectStore.setState({ recentProjects: [entry("a")] });
    state().removeRecentProject("a");
    expect(localStorage.getItem(RECENT_PROJECTS_KEY)).toBe("[]");
  });

  it.each(["not json", '{"a":1}', "[1, null, {\"name\":\"no id\"}]"])("reads %j as nothing stored", (stored) => {
    localStorage.setItem(RECENT_PROJECTS_KEY, stored);
    expect(loadRecentProjects()).toEqual([]);
  });

  it("checks stored entries: unknown modes stay as stored, duplicates are dropped, trees are empty", () => {
    localStorage.setItem(RECENT_PROJECTS_KEY, '[{"id":"a","name":"A","mode":"poem","lastModified":"x"},{"id":"a","name":"A2"}]');
    expect(loadRecentProjects()).toEqual([{ id: "a", name: "A", mode: "poem", lastModified: "x", tree: [] }]);
  });
});

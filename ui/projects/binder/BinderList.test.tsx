import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useEditorStore } from "../../common/editorStore";
import { useUIStore } from "../../common/uiStore";
import type { DocumentMap, Project, TreeNode } from "../../common/model";
import { useProjectStore } from "../projectStore";
import { ProjectTree } from "./ProjectTree";

// Counts the renders of every row by node id; the row itself is the real one.
const rowRenders = vi.hoisted(() => new Map<string, number>());
vi.mock("./TreeNodeRow", async (importOriginal) => {
  const real = await importOriginal<typeof import("./TreeNodeRow")>();
  return {
    ...real,
    TreeNodeRow: (props: Parameters<typeof real.TreeNodeRow>[0]) => {
      rowRenders.set(props.node.id, (rowRenders.get(props.node.id) ?? 0) + 1);
      return real.TreeNodeRow(props);
    },
  };
});

const PAGES = 1000;

/** A book of `PAGES` pages in one open folder, each page with its own document. */
function openBigProject(): void {
  const children: TreeNode[] = Array.from({ length: PAGES }, (_, i) => ({
    id: `p${i}`,
    label: `Page ${i}`,
    icon: "FileText",
    depth: 2,
  }));
  const tree: TreeNode[] = [{ id: "scenes", label: "Scenes", icon: "Film", depth: 1, expandable: true, children }];
  const documents: DocumentMap = new Map(children.map((child) => [child.id, { title: child.label, content: `<p>${child.label}</p>`, notes: "" }]));
  const project: Project = { id: "big", name: "Big", mode: "book", lastModified: "2026-01-01", tree };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(documents);
  store.setSelectedNode("p0");
  store.setExpandedNodeIds(new Set(["scenes"]));
  useUIStore.getState().setWritingMode("book");
}

const shownRows = () => screen.queryAllByRole("treeitem").map((row) => row.getAttribute("data-testid"));
const renderCounts = () => Object.fromEntries(rowRenders);

beforeAll(() => {
  if (typeof globalThis.DragEvent === "undefined") {
    (globalThis as { DragEvent?: unknown }).DragEvent = class extends MouseEvent {};
  }
});

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  openBigProject();
  rowRenders.clear();
});

afterEach(cleanup);

describe("BinderList on a big project", () => {
  it("puts only the rows near the view in the page, and the last page appears when scrolled to", () => {
    render(<ProjectTree />);
    const rows = shownRows();
    expect(rows[0]).toBe("tree-node-scenes");
    expect(rows).toContain("tree-node-p0");
    expect(rows.length).toBeLessThan(100);
    expect(rows).not.toContain(`tree-node-p${PAGES - 1}`);

    const list = screen.getByRole("tree");
    const scroller = list.parentElement!;
    act(() => {
      scroller.scrollTop = 1_000_000;
      fireEvent.scroll(scroller);
    });
    expect(shownRows()).toContain(`tree-node-p${PAGES - 1}`);
    fireEvent.click(screen.getByTestId(`tree-node-p${PAGES - 1}`));
    expect(useProjectStore.getState().selectedNodeId).toBe(`p${PAGES - 1}`);
  });

  it("re-renders no row when a page's document, the editor's text or its word count changes", () => {
    render(<ProjectTree />);
    rowRenders.clear();
    act(() => {
      useProjectStore.getState().setDocument("p1", { title: "Page 1", content: "<p>Page 1 grows</p>", notes: "" });
      useEditorStore.getState().setContent("<p>typed</p>");
      useEditorStore.getState().setWordCount(2);
    });
    expect(renderCounts()).toEqual({});
  });

  it("re-renders only the rows whose selection, class or node changed", () => {
    render(<ProjectTree />);
    rowRenders.clear();
    act(() => useProjectStore.getState().setSelectedNode("p2"));
    expect(renderCounts()).toEqual({ p0: 1, p2: 1 });

    rowRenders.clear();
    act(() => useProjectStore.getState().setDocument("p3", { title: "Page 3", content: "", notes: "", kind: "sheet" }));
    expect(renderCounts()).toEqual({ p3: 1 });
    expect(screen.queryByRole("button", { name: "Add inside Page 3" })).toBeNull();

    rowRenders.clear();
    act(() => useProjectStore.getState().renameTreeNode("p4", "Harbour"));
    // The rename gives the folder and the renamed page new node objects; every other row keeps its own.
    expect(renderCounts()).toEqual({ scenes: 1, p4: 1 });
    expect(screen.getByTestId("tree-node-p4").textContent).toContain("Harbour");
  });

  it("keeps a row that is being renamed in the page when it is scrolled far away", () => {
    render(<ProjectTree />);
    fireEvent.click(screen.getByRole("button", { name: "Rename Page 1" }));
    const field = screen.getByRole("textbox", { name: "Rename Page 1" });
    field.focus();
    const scroller = screen.getByRole("tree").parentElement!;
    act(() => {
      scroller.scrollTop = 1_000_000;
      fireEvent.scroll(scroller);
    });
    expect(shownRows()).toContain(`tree-node-p${PAGES - 1}`);
    expect(screen.getByRole("textbox", { name: "Rename Page 1" })).toBe(field);
    fireEvent.change(field, { target: { value: "Far" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(useProjectStore.getState().currentProject!.tree[0]!.children![1]!.label).toBe("Far");
  });
});

import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useEditorStore } from "../../common/editorStore";
import { useUIStore } from "../../common/uiStore";
import { generateCharacterInto, generateNextScenePage } from "./binderActions";
import type { DocumentMap, Project, TreeNode } from "../../common/model";
import { useProjectStore } from "../projectStore";
import { ProjectTree, UNDO_TOAST_MS } from "./ProjectTree";
import { useSavedStateStore } from "../savedState";
import { asMap } from "../../testing/maps";

const page = (id: string, label: string, depth = 1, extra: Partial<TreeNode> = {}): TreeNode => ({
  id,
  label,
  icon: "FileText",
  depth,
  ...extra,
});

// A writer project: a "Sections" folder with two pages, a "Notes" page and a character list.
function writerTree(): TreeNode[] {
  return [
    page("sections", "Sections", 1, {
      expandable: true,
      children: [page("s1", "Section 1", 2), page("s2", "Section 2", 2)],
    }),
    page("notes", "Notes"),
    page("cast", "Cast", 1, { icon: "Users" }),
  ];
}

function documentsFor(): DocumentMap {
  return asMap({
    s1: { title: "Section 1", content: "<p>one</p>", notes: "" },
    s2: { title: "Section 2", content: "<p>two</p>", notes: "" },
    notes: { title: "Notes", content: "<p>notes</p>", notes: "" },
    cast: { title: "Cast", content: '{"type":"characters","characters":[]}', notes: "", kind: "characters" },
  });
}

function openProject(id = "p1", selected = "s1"): void {
  const project: Project = { id, name: "Harbour", mode: "writer", lastModified: "2026-01-01", tree: writerTree() };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(documentsFor());
  store.setSelectedNode(selected);
  store.setExpandedNodeIds(new Set(["sections"]));
  useUIStore.getState().setWritingMode("writer");
  useSavedStateStore.getState().setSaveStatus(false, true);
}

const labels = (nodes: readonly TreeNode[] | undefined) => (nodes ?? []).map((n) => n.label);
const tree = () => useProjectStore.getState().currentProject!.tree;
const isSaved = () => useSavedStateStore.getState().isSaved;

beforeAll(() => {
  // jsdom has no DragEvent; a mouse event carries the pointer position the binder reads.
  if (typeof globalThis.DragEvent === "undefined") {
    (globalThis as { DragEvent?: unknown }).DragEvent = class extends MouseEvent {};
  }
});

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  openProject();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("ProjectTree adding pages", () => {
  it.each([
    ["s1", "a page that is not a folder puts it at the top level", ["Sections", "Notes", "Cast", "New Section"], ["Section 1", "Section 2"]],
    ["sections", "a selected folder takes it inside", ["Sections", "Notes", "Cast"], ["Section 1", "Section 2", "New Section"]],
  ])("with %s selected, %s", (selected, _what, top, inside) => {
    useProjectStore.getState().setSelectedNode(selected);
    render(<ProjectTree />);
    fireEvent.click(screen.getByTitle("Add section"));
    expect(labels(tree())).toEqual(top);
    expect(labels(tree()[0].children)).toEqual(inside);
    expect(isSaved()).toBe(false);
  });

  it("hides the Characters button while a character list exists and adds one otherwise", () => {
    const { unmount } = render(<ProjectTree />);
    expect(screen.queryByLabelText("Add Characters document")).toBeNull();
    unmount();
    useProjectStore.getState().deleteTreeNode("cast");
    render(<ProjectTree />);
    fireEvent.click(screen.getByLabelText("Add Characters document"));
    expect(labels(tree()).at(-1)).toBe("Characters");
  });
});

describe("ProjectTree renaming", () => {
  function rename(label: string, typed: string) {
    fireEvent.click(screen.getByLabelText(`Rename ${label}`));
    const field = screen.getByRole("textbox", { name: `Rename ${label}` });
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key: "Enter" });
  }

  it("renames the open page in the tree, its document and the editor's title", () => {
    useEditorStore.getState().setCurrentSceneTitle("Section 1");
    render(<ProjectTree />);
    rename("Section 1", "  Opening  ");
    expect(labels(tree()[0].children)[0]).toBe("Opening");
    expect(useProjectStore.getState().documents.get("s1")!.title).toBe("Opening");
    // The next write-back of the open page takes the editor's title: it must not bring back the old label.
    expect(useEditorStore.getState().currentSceneTitle).toBe("Opening");
    expect(isSaved()).toBe(false);
  });

  it("leaves the editor's title alone when another page is renamed", () => {
    useEditorStore.getState().setCurrentSceneTitle("Section 1");
    render(<ProjectTree />);
    rename("Notes", "Ideas");
    expect(labels(tree())[1]).toBe("Ideas");
    expect(useEditorStore.getState().currentSceneTitle).toBe("Section 1");
  });

  it.each(["   ", " Notes "])("ignores %j and keeps the project saved", (typed) => {
    render(<ProjectTree />);
    rename("Notes", typed);
    expect(labels(tree())[1]).toBe("Notes");
    expect(isSaved()).toBe(true);
  });

  // The field's blur arrives when Enter or Escape removes it, before the row re-renders.
  it.each([
    ["Escape", "Notes"],
    ["Enter", "Other"],
  ])("a blur right after %s neither commits nor commits twice", (key, expected) => {
    // Kept in the store's state, so the count survives the state objects each change makes.
    const original = useProjectStore.getState().renameTreeNode;
    const rename = vi.fn(original);
    useProjectStore.setState({ renameTreeNode: rename });
    render(<ProjectTree />);
    fireEvent.click(screen.getByLabelText("Rename Notes"));
    const field = screen.getByRole("textbox", { name: "Rename Notes" });
    fireEvent.change(field, { target: { value: "Other" } });
    act(() => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
      field.dispatchEvent(new FocusEvent("focusout", { bubbles: true }));
    });
    expect(labels(tree())[1]).toBe(expected);
    expect(rename).toHaveBeenCalledTimes(key === "Enter" ? 1 : 0);
    expect(isSaved()).toBe(key === "Escape");
  });

  it("Escape ends renaming without a change", () => {
    render(<ProjectTree />);
    fireEvent.click(screen.getByLabelText("Rename Notes"));
    const field = screen.getByRole("textbox", { name: "Rename Notes" });
    fireEvent.change(field, { target: { value: "Other" } });
    fireEvent.keyDown(field, { key: "Escape" });
    expect(labels(tree())[1]).toBe("Notes");
    expect(screen.queryByRole("textbox")).toBeNull();
  });
});

describe("ProjectTree deleting with undo", () => {
  it("shows the toast, and Undo puts the page back at its place, selected", () => {
    render(<ProjectTree />);
    fireEvent.click(screen.getByLabelText("Delete Section 2"));
    expect(labels(tree()[0].children)).toEqual(["Section 1"]);
    expect(screen.getByTestId("undo-toast").textContent).toContain("Deleted “Section 2”");
    fireEvent.click(within(screen.getByTestId("undo-toast")).getByRole("button", { name: /Undo/ }));
    expect(labels(tree()[0].children)).toEqual(["Section 1", "Section 2"]);
    expect(useProjectStore.getState().selectedNodeId).toBe("s2");
    expect(screen.queryByTestId("undo-toast")).toBeNull();
    expect(isSaved()).toBe(false);
  });

  it("hides the toast 6 s after the last deletion", () => {
    vi.useFakeTimers();
    render(<ProjectTree />);
    fireEvent.click(screen.getByLabelText("Delete Section 2"));
    act(() => vi.advanceTimersByTime(UNDO_TOAST_MS - 1000));
    fireEvent.click(screen.getByLabelText("Delete Notes"));
    act(() => vi.advanceTimersByTime(UNDO_TOAST_MS - 1));
    expect(screen.getByTestId("undo-toast").textContent).toContain("Notes");
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByTestId("undo-toast")).toBeNull();
  });
});

describe("ProjectTree drag and drop", () => {
  const ROW_HEIGHT = 20;

  function row(id: string) {
    const element = screen.getByTestId(`tree-node-${id}`);
    vi.spyOn(element, "getBoundingClientRect").mockReturnValue({
      top: 0,
      height: ROW_HEIGHT,
      bottom: ROW_HEIGHT,
      left: 0,
      right: 200,
      width: 200,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    return element;
  }
  const transfer = (data: string) => ({ getData: (type: string) => (type === "text/plain" ? data : ""), setData: () => {} });

  it.each([
    [2, "before", ["Sections", "Section 1", "Notes", "Cast"]],
    [18, "after", ["Sections", "Notes", "Section 1", "Cast"]],
  ])("a drop at %d px of the target row places the page %s it", (y, zone, order) => {
    render(<ProjectTree />);
    const target = row("notes");
    fireEvent.dragOver(target, { clientY: y, dataTransfer: transfer("s1") });
    expect(target.getAttribute("data-dropzone")).toBe(zone);
    fireEvent.drop(target, { clientY: y, dataTransfer: transfer("s1") });
    expect(target.hasAttribute("data-dropzone")).toBe(false);
    expect(labels(tree())).toEqual(order);
    expect(isSaved()).toBe(false);
  });

  it("a drop in the middle moves the page inside the target, which opens", () => {
    render(<ProjectTree />);
    const target = row("notes");
    fireEvent.drop(target, { clientY: 10, dataTransfer: transfer("s2") });
    const notes = tree()[1];
    expect(labels(notes.children)).toEqual(["Section 2"]);
    expect(notes.children![0].depth).toBe(2);
    expect(useProjectStore.getState().expandedNodeIds.has("notes")).toBe(true);
  });

  it.each([
    ["a folder onto its own child", "sections", "s1"],
    ["text dragged in from outside", "hello world", "notes"],
  ])("%s changes nothing but marks the project unsaved", (_what, dragged, targetId) => {
    render(<ProjectTree />);
    const before = JSON.stringify(tree());
    fireEvent.drop(row(targetId), { clientY: 10, dataTransfer: transfer(dragged) });
    expect(JSON.stringify(tree())).toBe(before);
    expect(isSaved()).toBe(false);
  });

  it("a drop of a row on itself or without data does nothing at all", () => {
    render(<ProjectTree />);
    fireEvent.drop(row("notes"), { clientY: 10, dataTransfer: transfer("notes") });
    fireEvent.drop(row("notes"), { clientY: 10, dataTransfer: transfer("") });
    expect(isSaved()).toBe(true);
  });
});

describe("filing AI results", () => {
  function deferred<T>() {
    let resolve!: (value: T) => void;
    const promise = new Promise<T>((r) => (resolve = r));
    return { promise, resolve };
  }
  const character = { id: "c1", name: "Mara", role: "", appearance: "", personality: "", voice: "", motivation: "", notes: "" };

  it("files a character into the list's stored document and selects it", async () => {
    const reply = deferred<typeof character>();
    const pending = generateCharacterInto("cast", () => reply.promise);
    reply.resolve(character);
    expect(await pending).toBeNull();
    expect(useProjectStore.getState().documents.get("cast")!.content).toContain('"name":"Mara"');
    expect(useProjectStore.getState().selectedNodeId).toBe("cast");
    expect(isSaved()).toBe(false);
  });

  it("files a character into the editor's working copy when the list is open", async () => {
    useProjectStore.getState().setSelectedNode("cast");
    useEditorStore.getState().setContent('{"type":"characters","characters":[]}');
    await generateCharacterInto("cast", () => Promise.resolve(character));
    expect(useEditorStore.getState().content).toContain('"name":"Mara"');
  });

  it.each([
    ["another project", () => openProject("p2", "s1")],
    ["the same project closed and opened again", () => {
      useProjectStore.getState().setCurrentProject(null);
      openProject("p1", "s1");
    }],
    ["no project", () => useProjectStore.getState().setCurrentProject(null)],
  ])("drops a character that arrives after %s was put in place", async (_what, change) => {
    const reply = deferred<typeof character>();
    const pending = generateCharacterInto("cast", () => reply.promise);
    change();
    useSavedStateStore.getState().setSaveStatus(false, true);
    reply.resolve(character);
    await pending;
    expect(useProjectStore.getState().documents.get("cast")!?.content ?? "").not.toContain("Mara");
    expect(isSaved()).toBe(true);
  });

  it("drops a next page that arrives after another project was opened", async () => {
    const reply = deferred<{ title: string; html: string }>();
    const pending = generateNextScenePage(() => reply.promise);
    openProject("p2", "s1");
    reply.resolve({ title: "Storm", html: "<p>Rain.</p>" });
    await pending;
    expect(labels(tree())).not.toContain("Storm");
  });

  it("drops a character whose list was deleted while the request ran, even while it was the open page", async () => {
    useProjectStore.getState().setSelectedNode("cast");
    const reply = deferred<typeof character>();
    const pending = generateCharacterInto("cast", () => reply.promise);
    useProjectStore.getState().deleteTreeNode("cast");
    useProjectStore.getState().setSelectedNode("cast");
    reply.resolve(character);
    await pending;
    expect(JSON.stringify(useProjectStore.getState().documents)).not.toContain("Mara");
    expect(useEditorStore.getState().content).not.toContain("Mara");
  });

  it("files the next page into the scene folder of the click, and drops it when that folder is gone", async () => {
    useProjectStore.getState().renameTreeNode("sections", "Scenes");
    const first = deferred<{ title: string; html: string }>();
    const pending = generateNextScenePage(() => first.promise);
    useProjectStore.getState().renameTreeNode("sections", "Chapters");
    first.resolve({ title: "Storm", html: "<p>Rain.</p>" });
    await pending;
    expect(labels(tree()[0].children)).toEqual(["Section 1", "Section 2", "Storm"]);

    useProjectStore.getState().renameTreeNode("sections", "Scenes");
    const second = deferred<{ title: string; html: string }>();
    const dropped = generateNextScenePage(() => second.promise);
    useProjectStore.getState().deleteTreeNode("sections");
    second.resolve({ title: "Calm", html: "<p>Sun.</p>" });
    await dropped;
    expect(JSON.stringify(tree())).not.toContain("Calm");
  });

  it("adds the next page at the top level when no folder mentions scenes", async () => {
    await generateNextScenePage(() => Promise.resolve({ title: "Storm", html: "<p>Rain.</p>" }));
    expect(labels(tree()).at(-1)).toBe("Storm");
    const id = useProjectStore.getState().selectedNodeId!;
    expect(useProjectStore.getState().documents.get(id)!.content).toBe("<p>Rain.</p>");
  });

  it.each([
    [new Error("Quota reached"), "Quota reached"],
    ["bad", "Could not generate a character"],
    [Object.assign(new Error("Sign in"), { name: "NotSignedInError" }), null],
  ])("reports the failure %s as %s", async (failure, text) => {
    expect(await generateCharacterInto("cast", () => Promise.reject(failure))).toBe(text);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { TextEditorPane } from "./TextEditorPane";
import { flushWordCount } from "./wordCountScheduler";
import { useSavedStateStore } from "../projects/savedState";
import { asMap } from "../testing/maps";

const initialProject = useProjectStore.getState();
const initialUI = useUIStore.getState();
const initialEditor = useEditorStore.getState();

function openProject(id: string, documents: Record<string, string>, selected: string) {
  const map = new Map(Object.entries(documents).map(([key, content]) => [key, { title: key, content, notes: "" }]));
  useProjectStore.setState({
    currentProject: { id, name: "P", mode: "book", lastModified: "2026-01-01", tree: [] },
    documents: map,
    selectedNodeId: selected,
  } as never);
}

function liveEditor() {
  const editor = useEditorInstanceStore.getState().editor;
  if (!editor) throw new Error("no editor registered");
  return editor;
}

beforeEach(() => {
  openProject("p1", { a: "<p>one two</p><p>three</p>", b: "<p>bee</p>" }, "a");
  useSavedStateStore.setState({ isSaved: true });
  useUIStore.setState({ isLocked: false } as never);
  useEditorStore.setState({ content: "<p>one two</p><p>three</p>", wordCount: 3 });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useProjectStore.setState(initialProject, true);
  useUIStore.setState(initialUI, true);
  useEditorStore.setState(initialEditor, true);
});

describe("the text editor", () => {
  it("loads the selected page, and another on selection, without marking anything or keeping undo", () => {
    render(<TextEditorPane />);
    const editor = liveEditor();
    expect(editor.getHTML()).toBe("<p>one two</p><p>three</p>");

    act(() => useProjectStore.setState({ selectedNodeId: "b" }));
    expect(editor.getHTML()).toBe("<p>bee</p>");
    expect(useSavedStateStore.getState().isSaved).toBe(true);
    expect(useEditorStore.getState().wordCount).toBe(3); // the document switch, not the editor, sets it
    expect(editor.can().undo()).toBe(false);
  });

  it("shows the new project's page when a project with the same page id opens", () => {
    render(<TextEditorPane />);
    act(() => openProject("p2", { a: "<p>other project</p>" }, "a"));
    expect(liveEditor().getHTML()).toBe("<p>other project</p>");
  });

  it("loads the page again when the documents are replaced whole, as a backup restore does", () => {
    render(<TextEditorPane />);
    act(() => {
      liveEditor().commands.insertContentAt(1, "unsaved ");
    });
    act(() =>
      useProjectStore.getState().setDocuments(asMap({ a: { title: "a", content: "<p>restored</p>", notes: "" } })),
    );
    expect(liveEditor().getHTML()).toBe("<p>restored</p>");
    expect(liveEditor().can().undo()).toBe(false);
  });

  it("writes each edit to the store, marks the project unsaved and recounts words", () => {
    render(<TextEditorPane />);
    act(() => {
      liveEditor().commands.insertContentAt(1, "zero ");
    });
    expect(useEditorStore.getState().content).toBe("<p>zero one two</p><p>three</p>");
    expect(useSavedStateStore.getState().isSaved).toBe(false);
    flushWordCount();
    expect(useEditorStore.getState().wordCount).toBe(4);
  });

  it("counts the words of an edit without being asked, shortly after it", async () => {
    vi.useFakeTimers();
    render(<TextEditorPane />);
    act(() => {
      liveEditor().commands.insertContentAt(1, "zero ");
    });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(useEditorStore.getState().wordCount).toBe(4);
  });

  it("turns read-only while locked without an edit", () => {
    render(<TextEditorPane />);
    act(() => useUIStore.setState({ isLocked: true }));
    expect(liveEditor().isEditable).toBe(false);
    expect(useSavedStateStore.getState().isSaved).toBe(true);
    act(() => useUIStore.setState({ isLocked: false }));
    expect(liveEditor().isEditable).toBe(true);
  });

  it("sets the spellcheck attribute only", () => {
    render(<TextEditorPane />);
    const dom = liveEditor().view.dom;
    expect(dom.getAttribute("spellcheck")).toBe("true");
    act(() => useUIStore.getState().toggleSpellcheck());
    expect(dom.getAttribute("spellcheck")).toBe("false");
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("keeps unsaved edits across a change of layout, but not across a change of page", () => {
    const first = render(<TextEditorPane />);
    act(() => {
      liveEditor().commands.insertContentAt(1, "typed ");
    });
    first.unmount();
    expect(useEditorInstanceStore.getState().editor).toBeNull();
    render(<TextEditorPane />);
    expect(liveEditor().getHTML()).toBe("<p>typed one two</p><p>three</p>");
    cleanup();

    // Another page selected while no editor is shown: the next editor shows the stored page.
    act(() => useProjectStore.setState({ selectedNodeId: "b" }));
    useEditorStore.setState({ content: "<p>bee</p>" });
    act(() => useProjectStore.setState({ selectedNodeId: "a" }));
    render(<TextEditorPane />);
    expect(liveEditor().getHTML()).toBe("<p>one two</p><p>three</p>");
  });

  it("keeps the count of edits made just before a change of layout", async () => {
    vi.useFakeTimers();
    const first = render(<TextEditorPane />);
    act(() => {
      liveEditor().commands.insertContentAt(1, "zero ");
    });
    first.unmount(); // to the other layout before the count has followed the edit
    render(<TextEditorPane />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(useEditorStore.getState().wordCount).toBe(4);
  });

  it("never loads a sheet into the editor", () => {
    openProject("p1", { a: "<p>text</p>", s: JSON.stringify({ type: "sheet", rows: [["x"]] }) }, "a");
    render(<TextEditorPane />);
    act(() => useProjectStore.setState({ selectedNodeId: "s" }));
    expect(liveEditor().getHTML()).toBe("<p>text</p>");
  });
});

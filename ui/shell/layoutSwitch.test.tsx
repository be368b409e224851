import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import type { Project } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { CenterPane } from "./CentrePane";
import { FocusContent } from "./FocusViews";
import { useUIStore } from "../common/uiStore";
import { asMap } from "../testing/maps";

// The two layouts' page views, swapped by the focus flag as the root swaps the layouts.
function Layouts() {
  const focusMode = useUIStore((s) => s.focusMode);
  return focusMode ? <FocusContent /> : <CenterPane />;
}

function openProject(content: string, kind?: "sheet"): void {
  const project: Project = {
    id: "p",
    name: "Harbour",
    mode: "book",
    lastModified: "2026-01-01",
    tree: [{ id: "a", label: "Opening", icon: "FileText", depth: 1 }],
  };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(asMap({ a: { title: "Opening", content, notes: "", kind } }));
  store.setSelectedNode("a");
  useEditorStore.getState().setContent(content);
}

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useEditorInstanceStore.setState(useEditorInstanceStore.getInitialState(), true);
});
afterEach(cleanup);

describe("switching between the normal and the focus layout", () => {
  it("keeps the open page's unsaved edits both ways", () => {
    openProject("<p>Stored text</p>");
    render(<Layouts />);
    const typed = () => useEditorInstanceStore.getState().editor!;
    act(() => {
      typed().commands.setContent("<p>Typed but not saved</p>", { emitUpdate: true });
    });
    expect(useEditorStore.getState().content).toContain("Typed but not saved");

    act(() => useUIStore.getState().toggleFocusMode());
    expect(screen.getByTestId("focus-text-editor").textContent).toContain("Typed but not saved");
    act(() => useUIStore.getState().toggleFocusMode());
    expect(screen.getByTestId("text-editor-pane").textContent).toContain("Typed but not saved");
  });

  it("shows a sheet page in the sheet view in both layouts, never as JSON text", () => {
    openProject('{"type":"sheet","rows":[["a"]]}', "sheet");
    render(<Layouts />);
    expect(screen.queryByTestId("text-editor")).toBeNull();
    expect(document.body.textContent).not.toContain('"type"');
    expect((screen.getByLabelText("Cell A1") as HTMLInputElement).value).toBe("a");
    act(() => useUIStore.getState().toggleFocusMode());
    expect(screen.queryByTestId("text-editor")).toBeNull();
    expect(document.body.textContent).not.toContain('"type"');
    expect(screen.getByTestId("focus-content").contains(screen.getByLabelText("Cell A1"))).toBe(true);
  });
});

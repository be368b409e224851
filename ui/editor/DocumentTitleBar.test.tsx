import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { DocumentTitleBar } from "./DocumentTitleBar";
import { useEditorStore } from "../common/editorStore";
import { useSavedStateStore } from "../projects/savedState";

const initialProject = useProjectStore.getState();
const initialUI = useUIStore.getState();
const initialEditor = useEditorStore.getState();
const renameTreeNode = vi.fn();

beforeEach(() => {
  useProjectStore.setState({ selectedNodeId: "n1", renameTreeNode } as never);
  useSavedStateStore.setState({ isSaved: true });
  useUIStore.setState({ isLocked: true } as never);
  useEditorStore.setState({ currentSceneTitle: "Old title" });
});
afterEach(() => {
  cleanup();
  renameTreeNode.mockReset();
  useProjectStore.setState(initialProject, true);
  useUIStore.setState(initialUI, true);
  useEditorStore.setState(initialEditor, true);
});

function renameTo(text: string, key = "Enter") {
  fireEvent.click(screen.getByRole("button", { name: "Rename document" }));
  const field = screen.getByRole("textbox", { name: "Rename document" });
  fireEvent.change(field, { target: { value: text } });
  fireEvent.keyDown(field, { key });
}

describe("DocumentTitleBar", () => {
  it("commits a trimmed new title to the heading and the tree and marks the project unsaved, also while locked", () => {
    render(<DocumentTitleBar />);
    renameTo("  New title  ");
    expect(screen.getByTestId("document-title").textContent).toBe("New title");
    expect(renameTreeNode).toHaveBeenCalledWith("n1", "New title");
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });

  it.each([
    ["a blank title", "   ", "Enter"],
    ["the unchanged title", "Old title", "Enter"],
    ["Escape", "Other", "Escape"],
  ])("changes nothing for %s", (_name, text, key) => {
    render(<DocumentTitleBar />);
    renameTo(text, key);
    expect(screen.getByTestId("document-title").textContent).toBe("Old title");
    expect(renameTreeNode).not.toHaveBeenCalled();
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("commits when the field loses the focus", () => {
    render(<DocumentTitleBar />);
    fireEvent.doubleClick(screen.getByTestId("document-title"));
    const field = screen.getByRole("textbox", { name: "Rename document" });
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "Blurred" } });
    fireEvent.blur(field);
    expect(screen.getByTestId("document-title").textContent).toBe("Blurred");
    expect(renameTreeNode).toHaveBeenCalledWith("n1", "Blurred");
  });

  it("commits the typed title when Rename is pressed while the field is open", () => {
    render(<DocumentTitleBar />);
    const button = screen.getByRole("button", { name: "Rename document" });
    fireEvent.click(button);
    const field = screen.getByRole("textbox", { name: "Rename document" });
    fireEvent.change(field, { target: { value: "Typed title" } });
    // A press the view does not hold back takes the focus from the field, as in the web view.
    if (fireEvent.mouseDown(button)) fireEvent.blur(field);
    fireEvent.click(button);
    expect(screen.getByTestId("document-title").textContent).toBe("Typed title");
    expect(renameTreeNode).toHaveBeenCalledTimes(1);
    expect(renameTreeNode).toHaveBeenCalledWith("n1", "Typed title");
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });

  it("copies a sheet's stored cells, formulas as written", async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText, readText: vi.fn() } });
    useEditorStore.setState({ content: JSON.stringify({ type: "sheet", rows: [["a", "=1+1"], ["", ""]] }) });
    render(<DocumentTitleBar />);
    fireEvent.click(screen.getByRole("button", { name: "Copy document text" }));
    await vi.waitFor(() => expect(writeText).toHaveBeenCalledWith("a \t=1+1"));
    vi.unstubAllGlobals();
  });
});

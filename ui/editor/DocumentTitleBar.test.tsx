import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../shell/uiStore";
import { DocumentTitleBar } from "./DocumentTitleBar";
import { useEditorStore } from "./editorStore";

const initialProject = useProjectStore.getState();
const initialUI = useUIStore.getState();
const initialEditor = useEditorStore.getState();
const renameTreeNode = vi.fn();

beforeEach(() => {
  useProjectStore.setState({ selectedNodeId: "n1", renameTreeNode } as never);
  useUIStore.setState({ isSaved: true, isLocked: true } as never);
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
    expect(useUIStore.getState().isSaved).toBe(false);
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
    expect(useUIStore.getState().isSaved).toBe(true);
  });

  // The desktop web view fires a focused field's blur while removing it; the bar must treat that
  // late blur as the end of a rename already finished, not as a second commit.
  it.each([
    ["Escape stays a cancel", "Other", "Escape", "Old title", 0],
    ["Enter commits once", "Other", "Enter", "Other", 1],
  ])("when removing the field blurs it: %s", (_name, text, key, shown, renames) => {
    const removeChild = Node.prototype.removeChild;
    const spy = vi.spyOn(Node.prototype, "removeChild").mockImplementation(function <T extends Node>(this: Node, child: T): T {
      const active = document.activeElement;
      if (active instanceof HTMLElement && child.contains(active)) active.blur();
      return removeChild.call(this, child) as T;
    });
    try {
      render(<DocumentTitleBar />);
      renameTo(text, key);
    } finally {
      spy.mockRestore();
    }
    expect(screen.getByTestId("document-title").textContent).toBe(shown);
    expect(renameTreeNode).toHaveBeenCalledTimes(renames);
    expect(useUIStore.getState().isSaved).toBe(renames === 0);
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

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Editor } from "@tiptap/react";
import { useUIStore } from "../common/uiStore";
import { createTestEditor } from "./testEditor";
import { useEditorContextMenu } from "./useEditorContextMenu";

const initialUI = useUIStore.getState();
let editor: Editor;

function Pane({ target }: { target: Editor | null }) {
  const { onContextMenu, menu } = useEditorContextMenu(target);
  return (
    <div data-testid="pane" onContextMenu={onContextMenu}>
      {menu}
    </div>
  );
}

function openMenuAt(x: number, y: number) {
  fireEvent.contextMenu(screen.getByTestId("pane"), { clientX: x, clientY: y });
  return screen.getByRole("menu", { name: "Editor context menu" });
}

const labels = () => screen.getAllByRole("menuitem").map((item) => item.textContent);

beforeEach(() => {
  useUIStore.setState(initialUI, true);
  editor = createTestEditor("<p>hello world</p>");
});
afterEach(() => {
  cleanup();
  editor.destroy();
});

describe("editor context menu", () => {
  it("offers paste, select all and spellcheck without a selection; cut and copy with one", () => {
    render(<Pane target={editor} />);
    openMenuAt(10, 10);
    expect(labels()).toEqual(["Paste", "Select all", "Disable spellcheck"]);
    act(() => {
      editor.commands.setTextSelection({ from: 1, to: 6 });
    });
    expect(labels()).toEqual(["Cut", "Copy", "Paste", "Select all", "Disable spellcheck"]);
  });

  it("disables cut and paste while locked", () => {
    useUIStore.setState({ isLocked: true });
    editor.commands.setTextSelection({ from: 1, to: 6 });
    render(<Pane target={editor} />);
    openMenuAt(10, 10);
    const byLabel = (name: string) => screen.getByRole("menuitem", { name }) as HTMLButtonElement;
    expect(byLabel("Cut").disabled).toBe(true);
    expect(byLabel("Paste").disabled).toBe(true);
    expect(byLabel("Copy").disabled).toBe(false);
    // Disabled entries are faded and have no hover background.
    expect(byLabel("Cut").className).toMatch(/opacity-40/);
    expect(byLabel("Cut").className).not.toMatch(/hover:bg/);
    expect(byLabel("Copy").className).toMatch(/hover:bg-gray-100/);
  });

  it("stays inside the window near its right and bottom edges", () => {
    render(<Pane target={editor} />);
    const menu = openMenuAt(window.innerWidth - 100, window.innerHeight - 100);
    expect(menu.style.left).toBe(`${window.innerWidth - 240}px`);
    expect(menu.style.top).toBe(`${window.innerHeight - 320}px`);
  });

  it("closes on Escape, on a press outside and after an entry; without an editor it never opens", () => {
    render(<Pane target={editor} />);
    openMenuAt(10, 10);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    openMenuAt(10, 10);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    openMenuAt(10, 10);
    fireEvent.click(screen.getByRole("menuitem", { name: "Disable spellcheck" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(useUIStore.getState().spellcheckEnabled).toBe(false);
    cleanup();

    render(<Pane target={null} />);
    fireEvent.contextMenu(screen.getByTestId("pane"));
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Editor } from "@tiptap/react";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import { useProjectStore } from "../projects/projectStore";
import { getEditorAi, setEditorAi, type EditorAi, type EditorAiRequest } from "./editorAi";
import { createTestEditor } from "./testEditor";
import { useEditorContextMenu } from "./useEditorContextMenu";

const initialUI = useUIStore.getState();
const plugged = getEditorAi();
let editor: Editor;
let sent: EditorAiRequest[];
let chatInput: string[];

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
  sent = [];
  chatInput = [];
  const ai: EditorAi = { send: (request) => sent.push(request), setChatInput: (text) => chatInput.push(text) };
  setEditorAi(ai);
});
afterEach(() => {
  cleanup();
  editor.destroy();
  setEditorAi(plugged);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
});

describe("editor context menu", () => {
  it("offers paste, select all and spellcheck without a selection; cut and copy with one", () => {
    render(<Pane target={editor} />);
    openMenuAt(10, 10);
    expect(labels()).toEqual(["Paste", "Select all", "Ask AI\u2026", "Disable spellcheck"]);
    act(() => {
      editor.commands.setTextSelection({ from: 1, to: 6 });
    });
    expect(labels()).toEqual([
      "Cut",
      "Copy",
      "Paste",
      "Select all",
      "Rewrite with AI",
      "Expand with AI",
      "Proofread with AI",
      "Ask AI\u2026",
      "Disable spellcheck",
    ]);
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

  describe("AI entries", () => {
    const cast = (names: string[]) =>
      useProjectStore.setState({
        documents: new Map([
          [
            "c",
            {
              title: "Cast",
              notes: "",
              kind: "characters" as const,
              content: JSON.stringify({ type: "characters", characters: names.map((name, i) => ({ id: `id${i}`, name })) }),
            },
          ],
        ]),
      });

    it.each([
      ["Rewrite with AI", { input: "Rewrite the selected passage.", toolId: "rewrite", toolLabel: "Rewrite" }],
      ["Expand with AI", { input: "Expand the selected passage.", toolId: "expand", toolLabel: "Expand" }],
      ["Proofread with AI", { input: "Proofread the selected passage.", toolId: "proofread", toolLabel: "Proofread" }],
    ])("%s sends the selection as the context, opening the collapsed column", (label, request) => {
      useUIStore.setState({ rightSidebarCollapsed: true, writingMode: "essay", isLocked: true });
      useEditorStore.setState({ sceneNotes: "notes" });
      editor.commands.setTextSelection({ from: 1, to: 6 });
      render(<Pane target={editor} />);
      openMenuAt(10, 10);
      fireEvent.click(screen.getByRole("menuitem", { name: label }));
      expect(sent).toEqual([{ ...request, mode: "essay", sceneNotes: "notes", scope: "document" }]);
      expect(useUIStore.getState().rightSidebarCollapsed).toBe(false);
      expect(screen.queryByRole("menu")).toBeNull();
    });

    it("lists the named characters under Act as character and sends the act-as prompt", () => {
      cast(["Ana", "  ", "Bo "]);
      render(<Pane target={editor} />);
      openMenuAt(10, 10);
      const actAs = screen.getByRole("menuitem", { name: "Act as character" });
      expect(actAs.getAttribute("aria-expanded")).toBe("false");
      fireEvent.click(actAs);
      expect(screen.getByRole("menu")).toBeTruthy();
      expect(labels().slice(3, 6)).toEqual(["Act as character", "Ana", "Bo "]);
      fireEvent.click(screen.getByRole("menuitem", { name: "Bo" }));
      expect(sent).toEqual([
        {
          input: "Act as Bo . Staying true to their profile, react in Bo 's voice: what would they say, think, or do at this point in the story?",
          mode: "book",
          sceneNotes: "",
        },
      ]);
    });

    it("leaves out Act as character when no character has a name", () => {
      cast([" ", ""]);
      render(<Pane target={editor} />);
      openMenuAt(10, 10);
      expect(labels()).not.toContain("Act as character");
    });

    it.each([
      [false, "About this page: "],
      [true, "About the selected passage: "],
    ])("Ask AI (selection %s) fills the chat input and sends nothing", (withSelection, text) => {
      useUIStore.setState({ rightSidebarCollapsed: true });
      if (withSelection) editor.commands.setTextSelection({ from: 1, to: 6 });
      render(<Pane target={editor} />);
      openMenuAt(10, 10);
      fireEvent.click(screen.getByRole("menuitem", { name: "Ask AI\u2026" }));
      expect([chatInput, sent, useUIStore.getState().rightSidebarCollapsed]).toEqual([[text], [], false]);
    });
  });
});

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Editor } from "@tiptap/react";
import { useUIStore } from "../common/uiStore";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { FindReplaceBar } from "./FindReplaceBar";
import { loadPageIntoEditor } from "./pageLoading";
import { createTestEditor } from "./testEditor";

const initialUI = useUIStore.getState();
let editor: Editor;

function showBar(html: string) {
  editor = createTestEditor(html);
  useEditorInstanceStore.setState({ editor });
  useUIStore.setState({ findReplaceOpen: true });
  render(<FindReplaceBar />);
}

const counter = () => screen.getByTestId("find-counter").textContent;
const selected = () => editor.state.doc.textBetween(editor.state.selection.from, editor.state.selection.to);
const typeQuery = (text: string) => fireEvent.change(screen.getByRole("textbox", { name: "Find" }), { target: { value: text } });

beforeEach(() => useUIStore.setState(initialUI, true));
afterEach(() => {
  cleanup();
  useEditorInstanceStore.setState({ editor: null });
  editor?.destroy();
});

describe("FindReplaceBar", () => {
  it("counts matches and steps around them both ways", () => {
    showBar("<p>one x two x three x</p>");
    expect(counter()).toBe("0 of 0");
    expect(screen.getByRole("button", { name: "Next match" })).toHaveProperty("disabled", true);
    typeQuery("X");
    expect(counter()).toBe("1 of 3");
    fireEvent.click(screen.getByRole("button", { name: "Next match" }));
    expect(counter()).toBe("2 of 3");
    fireEvent.click(screen.getByRole("button", { name: "Next match" }));
    fireEvent.click(screen.getByRole("button", { name: "Next match" }));
    expect(counter()).toBe("1 of 3");
    fireEvent.click(screen.getByRole("button", { name: "Previous match" }));
    expect(counter()).toBe("3 of 3");
    expect(selected()).toBe("x");
  });

  it("follows edits and page loads", () => {
    showBar("<p>a a</p>");
    typeQuery("a");
    act(() => {
      editor.commands.insertContentAt(1, "a ");
    });
    expect(counter()).toBe("1 of 3");
    act(() => loadPageIntoEditor(editor, "<p>a, a</p>"));
    expect(counter()).toBe("1 of 2");
  });

  it("replaces the current match as text, then the next one is current", () => {
    showBar("<p>cat and cat</p>");
    typeQuery("cat");
    fireEvent.change(screen.getByRole("textbox", { name: "Replace" }), { target: { value: "<b>dog</b>" } });
    fireEvent.click(screen.getByRole("button", { name: "Replace" }));
    expect(editor.getHTML()).toBe("<p>&lt;b&gt;dog&lt;/b&gt; and cat</p>");
    expect(counter()).toBe("1 of 1");
  });

  it("disables replacing while locked but still steps", () => {
    showBar("<p>x x</p>");
    act(() => useUIStore.setState({ isLocked: true }));
    typeQuery("x");
    expect(screen.getByRole("button", { name: "Replace" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Replace All" })).toHaveProperty("disabled", true);
    fireEvent.click(screen.getByRole("button", { name: "Next match" }));
    expect(counter()).toBe("2 of 2");
  });

  it("closes on Escape inside the bar and keeps the query for the next opening", () => {
    showBar("<p>x</p>");
    typeQuery("x");
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Find" }), { key: "Escape" });
    expect(useUIStore.getState().findReplaceOpen).toBe(false);
    expect(screen.queryByRole("search")).toBeNull();
    act(() => useUIStore.setState({ findReplaceOpen: true }));
    expect(screen.getByRole("textbox", { name: "Find" })).toHaveProperty("value", "x");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Find" }));
  });
});

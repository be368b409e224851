import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useEditorStore } from "../common/editorStore";
import { serializeSheet } from "../sheets/sheetContent";
import { SheetEditor } from "./SheetEditorContainer";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

const cell = (name: string) => screen.getByLabelText(`Cell ${name}`) as HTMLInputElement;

beforeEach(() => {
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState({ ...useSavedStateStore.getInitialState(), isSaved: true }, true);
  useEditorStore.getState().setContent(serializeSheet([["two words", "=1/0", "=A1&\" more\""]]));
});
afterEach(cleanup);

describe("SheetEditor", () => {
  it("writes each edit into the open page, counts the computed words and marks the project unsaved", () => {
    render(<SheetEditor />);
    fireEvent.change(cell("A1"), { target: { value: "one" } });
    const editor = useEditorStore.getState();
    expect(JSON.parse(editor.content).rows).toEqual([["one", "=1/0", '=A1&" more"']]);
    // "one", the error code "#DIV/0!" and the formula's "one more".
    expect(editor.wordCount).toBe(4);
    expect(useSavedStateStore.getState().isSaved).toBe(false);
    expect(cell("C1").value).toBe("one more");
  });

  it("follows content set from outside, and the lock makes it read-only", () => {
    render(<SheetEditor />);
    act(() => useEditorStore.getState().setContent(serializeSheet([["=2+2"]])));
    expect(cell("A1").value).toBe("4");
    act(() => useUIStore.setState({ isLocked: true }));
    expect(cell("A1").readOnly).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Add row" }));
    expect(JSON.parse(useEditorStore.getState().content).rows).toEqual([["=2+2"]]);
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });
});

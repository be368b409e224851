import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Editor } from "@tiptap/react";
import { useUIStore } from "../common/uiStore";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { FormattingToolbar } from "./FormattingToolbar";
import { createTestEditor } from "./testEditor";

vi.mock("../host", () => ({ openDialog: vi.fn(), readFile: vi.fn(), message: vi.fn(async () => {}) }));
import { message, openDialog, readFile } from "../host";

const initialUI = useUIStore.getState();
let editor: Editor;

function showToolbar(html: string) {
  editor = createTestEditor(html);
  useEditorInstanceStore.setState({ editor });
  render(<FormattingToolbar />);
}

const button = (name: string) => screen.getByRole("button", { name });

beforeEach(() => useUIStore.setState(initialUI, true));
afterEach(() => {
  cleanup();
  useEditorInstanceStore.setState({ editor: null });
  editor?.destroy();
});

describe("FormattingToolbar", () => {
  it("renders nothing without an editor", () => {
    const { container } = render(<FormattingToolbar />);
    expect(container.innerHTML).toBe("");
  });

  it("disables every button while locked", () => {
    showToolbar("<p>text</p>");
    act(() => useUIStore.setState({ isLocked: true }));
    for (const element of screen.getByRole("toolbar", { name: "Formatting" }).querySelectorAll("button")) {
      expect(element.disabled).toBe(true);
      expect(element.className).not.toMatch(/hover:/); // no hover colours on a disabled button
    }
  });

  it("swaps the table group when the cursor enters and leaves a table", () => {
    showToolbar("<p>text</p>");
    fireEvent.click(button("Insert table"));
    expect(screen.queryByRole("button", { name: "Insert table" })).toBeNull();
    fireEvent.click(button("Delete table"));
    expect(button("Insert table")).toBeTruthy();
  });

  it("shows the active state of marks at the cursor", () => {
    showToolbar("<p><strong>bold</strong> plain</p>");
    act(() => {
      editor.commands.setTextSelection(3);
    });
    expect(button("Bold").getAttribute("aria-pressed")).toBe("true");
    act(() => {
      editor.commands.setTextSelection(8);
    });
    expect(button("Bold").getAttribute("aria-pressed")).toBe("false");
  });

  it("reports an address the editor refuses to link", () => {
    showToolbar("<p>click here</p>");
    act(() => {
      editor.commands.setTextSelection({ from: 7, to: 11 });
    });
    fireEvent.click(button("Link"));
    fireEvent.change(screen.getByRole("textbox", { name: "Link URL" }), { target: { value: "javascript:alert(1)" } });
    fireEvent.click(button("Apply"));
    expect(screen.getByRole("alert").textContent).toContain("javascript:alert(1)");
    expect(editor.getHTML()).toBe("<p>click here</p>");
  });

  it("inserts a chosen picture as a data URL and refuses one over the size cap", async () => {
    showToolbar("<p>text</p>");
    vi.mocked(openDialog).mockResolvedValue("/pics/photo.JPG");
    vi.mocked(readFile).mockResolvedValueOnce(new Uint8Array([1, 2, 3]));
    await act(async () => fireEvent.click(button("Insert image")));
    await vi.waitFor(() => expect(editor.getHTML()).toContain('src="data:image/jpeg;base64,AQID"'));

    vi.mocked(readFile).mockResolvedValueOnce(new Uint8Array(10 * 1024 * 1024 + 1));
    await act(async () => fireEvent.click(button("Insert image")));
    await vi.waitFor(() => expect(message).toHaveBeenCalled());
    expect(vi.mocked(message).mock.calls[0][1]).toMatchObject({ kind: "error" });
    expect(editor.getHTML().match(/<img/g)).toHaveLength(1);
  });
});

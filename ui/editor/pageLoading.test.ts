import { afterEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/react";
import { loadPageIntoEditor } from "./pageLoading";
import { createTestEditor } from "./testEditor";

let editor: Editor;
afterEach(() => editor?.destroy());

describe("loadPageIntoEditor", () => {
  it("shows the page without an update event and with an empty undo history", () => {
    editor = createTestEditor("<p>first page</p>");
    editor.commands.insertContentAt(1, "typed ");
    expect(editor.can().undo()).toBe(true);
    const onUpdate = vi.fn();
    const onTransaction = vi.fn();
    editor.on("update", onUpdate);
    editor.on("transaction", onTransaction);

    loadPageIntoEditor(editor, "<p>second page</p>");

    expect(editor.getHTML()).toBe("<p>second page</p>");
    expect(onUpdate).not.toHaveBeenCalled();
    expect(onTransaction).toHaveBeenCalled(); // listeners learn about the new document
    expect(editor.can().undo()).toBe(false);
    editor.commands.undo();
    expect(editor.getHTML()).toBe("<p>second page</p>");
  });

  it("keeps edits after a load undoable, and only back to the loaded page", () => {
    editor = createTestEditor("<p>old</p>");
    loadPageIntoEditor(editor, "<p>new</p>");
    editor.commands.insertContentAt(4, " text");
    expect(editor.getHTML()).toBe("<p>new text</p>");
    editor.commands.undo();
    expect(editor.getHTML()).toBe("<p>new</p>");
    expect(editor.can().undo()).toBe(false);
  });

  it("raises no update when the loaded page ends in a block that needs a trailing paragraph", () => {
    editor = createTestEditor();
    const onUpdate = vi.fn();
    editor.on("update", onUpdate);
    loadPageIntoEditor(editor, "<table><tbody><tr><td><p>cell</p></td></tr></tbody></table>");
    expect(onUpdate).not.toHaveBeenCalled();
    expect(editor.getHTML()).toContain("cell");
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import { TextSelection } from "@tiptap/pm/state";
import type { Editor } from "@tiptap/react";
import { copySelection, cutSelection, pasteFromClipboard, type TextClipboard } from "./clipboardCommands";
import { createTestEditor } from "./testEditor";

let editor: Editor;
afterEach(() => editor?.destroy());

// jsdom has no ClipboardEvent; the editor's paste handling creates one for a paste without an event.
if (typeof globalThis.ClipboardEvent === "undefined") {
  class ClipboardEventStub extends Event {
    readonly clipboardData = null;
  }
  vi.stubGlobal("ClipboardEvent", ClipboardEventStub);
}

function clipboard(overrides: Partial<TextClipboard> = {}): TextClipboard {
  return { writeText: vi.fn(async () => {}), readText: vi.fn(async () => ""), ...overrides };
}

/** Editor on "<p>hello world</p>" with "world" selected. */
function editorWithSelection(): Editor {
  editor = createTestEditor("<p>hello world</p><p>next</p>");
  editor.commands.setTextSelection({ from: 7, to: 12 });
  return editor;
}

const unlocked = () => false;

describe("cut", () => {
  it("deletes the selection after the clipboard has its text", async () => {
    const board = clipboard();
    expect(await cutSelection(editorWithSelection(), board, unlocked)).toBe(true);
    expect(board.writeText).toHaveBeenCalledWith("world");
    expect(editor.getHTML()).toBe("<p>hello </p><p>next</p>");
  });

  it.each([
    ["the clipboard refuses the write", clipboard({ writeText: vi.fn(async () => Promise.reject(new Error("denied"))) })],
    ["there is no clipboard", null],
  ])("keeps the selection when %s", async (_name, board) => {
    expect(await cutSelection(editorWithSelection(), board, unlocked)).toBe(false);
    expect(editor.getHTML()).toBe("<p>hello world</p><p>next</p>");
  });

  it("does not delete while the write is pending: the delete waits for it", async () => {
    let finish!: () => void;
    const board = clipboard({ writeText: vi.fn(() => new Promise<void>((resolve) => (finish = resolve))) });
    const pending = cutSelection(editorWithSelection(), board, unlocked);
    expect(editor.getHTML()).toBe("<p>hello world</p><p>next</p>");
    finish();
    await pending;
    expect(editor.getHTML()).toBe("<p>hello </p><p>next</p>");
  });

  it("leaves the page alone when it is locked or changed before the write finishes", async () => {
    let locked = false;
    let finish!: () => void;
    const board = clipboard({ writeText: vi.fn(() => new Promise<void>((resolve) => (finish = resolve))) });
    const pending = cutSelection(editorWithSelection(), board, () => locked);
    locked = true;
    finish();
    expect(await pending).toBe(false);
    expect(editor.getHTML()).toBe("<p>hello world</p><p>next</p>");

    locked = false;
    const second = cutSelection(editor, board, () => locked);
    editor.commands.insertContentAt(1, "X");
    finish();
    expect(await second).toBe(false);
    expect(editor.getHTML()).toBe("<p>Xhello world</p><p>next</p>");
  });
});

describe("copy", () => {
  it("puts blocks on the clipboard separated by one line feed", async () => {
    editor = createTestEditor("<p>one</p><p>two</p>");
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 1, 9)));
    const board = clipboard();
    await copySelection(editor, board);
    expect(board.writeText).toHaveBeenCalledWith("one\ntwo");
  });
});

describe("paste", () => {
  it("inserts markup as literal text, lines as paragraphs", async () => {
    editor = createTestEditor("<p>start</p>");
    editor.commands.setTextSelection(6);
    const board = clipboard({ readText: vi.fn(async () => "<b>bold?</b>\nsecond") });
    expect(await pasteFromClipboard(editor, board, unlocked)).toBe(true);
    expect(editor.getHTML()).toBe("<p>start&lt;b&gt;bold?&lt;/b&gt;</p><p>second</p>");
  });

  it.each([
    ["locked", () => true, "text"],
    ["the clipboard is empty", unlocked, ""],
  ])("changes nothing when %s", async (_name, isLocked, text) => {
    editor = createTestEditor("<p>start</p>");
    const board = clipboard({ readText: vi.fn(async () => text) });
    expect(await pasteFromClipboard(editor, board, isLocked)).toBe(false);
    expect(editor.getHTML()).toBe("<p>start</p>");
  });
});

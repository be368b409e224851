import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/react";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { createTestEditor } from "../editor/testEditor";
import { useSavedStateStore } from "../projects/savedState";
import { serializeSheet } from "../sheets/sheetContent";
import { useUIStore } from "../common/uiStore";
import { applyReplyToSheet, copyReply, insertReply, replaceWithReply } from "./replyActions";

let editor: Editor;
const use = (html: string) => {
  editor = createTestEditor(html);
  useEditorInstanceStore.setState({ editor });
};

beforeEach(() => useUIStore.setState({ isLocked: false }));
afterEach(() => {
  editor?.destroy();
  useEditorInstanceStore.setState(useEditorInstanceStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
});

describe("putting a reply on the page", () => {
  it("inserts markup and the three signs as literal text, in paragraphs and line breaks", () => {
    use("<p>Start</p>");
    editor.commands.setTextSelection(6);
    insertReply("<b>x</b> & <a href='javascript:alert(1)'>y</a>\n\nline one\nline two");
    expect(editor.getHTML()).toBe(
      "<p>Start</p><p>&lt;b&gt;x&lt;/b&gt; &amp; &lt;a href='javascript:alert(1)'&gt;y&lt;/a&gt;</p><p>line one<br>line two</p>",
    );
    expect(editor.view.dom.querySelector("b, a, img")).toBeNull();
  });

  it.each([
    ["a bare cursor replaces the whole page", null, "<p>New</p>"],
    ["a selection replaces only the selection", { from: 1, to: 4 }, "<p>New</p><p> two</p><p>three</p>"],
  ])("Replace: %s", (_name, selection, html) => {
    use("<p>one two</p><p>three</p>");
    if (selection) editor.commands.setTextSelection(selection);
    else editor.commands.setTextSelection(3);
    replaceWithReply("New");
    expect(editor.getHTML()).toBe(html);
  });

  it("changes nothing while the project is locked or without an editor", () => {
    use("<p>Kept</p>");
    useUIStore.setState({ isLocked: true });
    expect([insertReply("x"), replaceWithReply("x")]).toEqual([false, false]);
    expect(editor.getHTML()).toBe("<p>Kept</p>");
    useUIStore.setState({ isLocked: false });
    useEditorInstanceStore.setState({ editor: null });
    expect(insertReply("x")).toBe(false);
  });
});

describe("applying a reply to the open sheet", () => {
  it("replaces the grid from fenced CSV, drops the widths, counts the evaluated grid and marks unsaved", () => {
    useEditorStore.setState({ content: serializeSheet([["old"]], [200]) });
    useSavedStateStore.getState().setSaveStatus(false, true);
    expect(applyReplyToSheet("```csv\nname,n\nword,=1+1\n```")).toBe(true);
    expect(useEditorStore.getState().content).toBe(serializeSheet([["name", "n"], ["word", "=1+1"]]));
    expect(useEditorStore.getState().wordCount).toBe(4);
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });

  it("refuses while locked", () => {
    const content = serializeSheet([["old"]]);
    useEditorStore.setState({ content });
    useUIStore.setState({ isLocked: true });
    expect(applyReplyToSheet("a,b")).toBe(false);
    expect(useEditorStore.getState().content).toBe(content);
  });
});

it("copies the reply unchanged and ignores a refused clipboard", async () => {
  const writeText = vi.fn().mockRejectedValueOnce(new Error("denied")).mockResolvedValue(undefined);
  vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText, readText: vi.fn() } });
  await expect(copyReply("a <b>\n\nb")).resolves.toBeUndefined();
  await copyReply("a <b>\n\nb");
  expect(writeText).toHaveBeenCalledWith("a <b>\n\nb");
  vi.unstubAllGlobals();
});

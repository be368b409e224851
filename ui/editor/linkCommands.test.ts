import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/react";
import { applyLink, linkAtSelection, removeLink } from "./linkCommands";
import { createTestEditor } from "./testEditor";

let editor: Editor;
afterEach(() => editor?.destroy());

describe("link bar commands", () => {
  it("links the selection to the normalised address", () => {
    editor = createTestEditor("<p>see here</p>");
    editor.commands.setTextSelection({ from: 5, to: 9 });
    expect(applyLink(editor, "  example.com:8080 ")).toEqual({ ok: true });
    expect(editor.getHTML()).toContain('href="https://example.com:8080"');
  });

  it("reports a refused address and leaves the page unchanged", () => {
    editor = createTestEditor("<p>see here</p>");
    editor.commands.setTextSelection({ from: 5, to: 9 });
    const result = applyLink(editor, "javascript:alert(1)");
    expect(result.ok).toBe(false);
    expect(result.ok === false && result.message).toContain("javascript:alert(1)");
    expect(editor.getHTML()).toBe("<p>see here</p>");
  });

  it("changes and removes the whole link around the cursor", () => {
    editor = createTestEditor('<p>a <a href="https://old.example">linked words</a> b</p>');
    editor.commands.setTextSelection(6);
    expect(linkAtSelection(editor)).toBe("https://old.example");
    applyLink(editor, "new.example");
    expect(editor.getHTML()).toContain('<a target="_blank" rel="noopener noreferrer nofollow" href="https://new.example">linked words</a>');
    removeLink(editor);
    expect(editor.getHTML()).toBe("<p>a linked words b</p>");
  });
});

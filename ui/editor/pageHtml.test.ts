import { afterEach, describe, expect, it } from "vitest";
import type { Editor } from "@tiptap/react";
import { pageHtml } from "./pageHtml";
import { createTestEditor } from "./testEditor";

let editor: Editor;
afterEach(() => editor?.destroy());

const RICH_PAGE =
  '<h1>Title</h1><p>Plain <strong>bold <em>both</em></strong> <a href="https://example.com">link</a> <code>x&lt;y</code></p>' +
  '<ul><li><p>one</p></li><li><p>two</p><ol start="3"><li><p>three</p></li></ol></li></ul>' +
  "<blockquote><p>quote &amp; more</p></blockquote><pre><code class=\"language-js\">let a = 1;</code></pre><hr>" +
  '<img src="data:image/png;base64,AQID" alt="pic">' +
  "<table><tbody><tr><th><p>h</p></th><th><p>i</p></th></tr><tr><td colspan=\"2\"><p>cell</p></td></tr></tbody></table>" +
  "<p>line<br>break</p>";

describe("pageHtml", () => {
  it("is the editor's own HTML for every kind of block, before and after edits", () => {
    editor = createTestEditor(RICH_PAGE);
    expect(pageHtml(editor)).toBe(editor.getHTML());
    editor.commands.insertContentAt(3, "typed");
    expect(pageHtml(editor)).toBe(editor.getHTML());
    editor.chain().setTextSelection(30).toggleHeading({ level: 2 }).run();
    expect(pageHtml(editor)).toBe(editor.getHTML());
    editor.commands.undo();
    editor.commands.undo();
    expect(pageHtml(editor)).toBe(editor.getHTML());
  });

  it("gives the empty page as one empty paragraph", () => {
    editor = createTestEditor("");
    expect(pageHtml(editor)).toBe("<p></p>");
  });
});

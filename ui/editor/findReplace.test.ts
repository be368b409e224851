import { afterEach, describe, expect, it, vi } from "vitest";
import type { Editor } from "@tiptap/react";
import { currentMatchIndex, findMatches } from "./findMatches";
import { replaceAllMatches, replaceMatch } from "./findReplaceCommands";
import { createTestEditor } from "./testEditor";

let editor: Editor;
afterEach(() => editor?.destroy());

function matchedTexts(html: string, query: string): string[] {
  editor = createTestEditor(html);
  const { doc } = editor.state;
  return findMatches(doc, query).map((m) => doc.textBetween(m.from, m.to));
}

describe("findMatches", () => {
  it.each([
    ["empty query", "<p>anything</p>", "", []],
    ["case folds both ways", "<p>Cat cat CAT</p>", "CAT", ["Cat", "cat", "CAT"]],
    ["never overlaps", "<p>aaaa</p>", "aa", ["aa", "aa"]],
    ["stays inside one formatting run", "<p>wo<strong>rd</strong></p><p>word</p>", "word", ["word"]],
    ["does not run across blocks", "<p>ab</p><p>cd</p>", "bc", []],
    // "İ" lower-cases to two code units: positions after it must still point at the original text.
    ["keeps positions after a length-changing fold", "<p>İstanbul and Istanbul</p>", "stanbul", ["stanbul", "stanbul"]],
    ["matches a character whose fold is longer", "<p>aİb İ</p>", "İ", ["İ", "İ"]],
    ["keeps positions in text after the fold", "<p>İİ x word</p>", "word", ["word"]],
  ])("%s", (_name, html, query, expected) => {
    expect(matchedTexts(html, query)).toEqual(expected);
  });

  it("cuts the current index down to the last match", () => {
    expect(currentMatchIndex(5, 0)).toBeNull();
    expect(currentMatchIndex(5, 3)).toBe(2);
    expect(currentMatchIndex(1, 3)).toBe(1);
  });
});

describe("replacing", () => {
  it("inserts the replacement as literal text, keeping the replaced text's formatting", () => {
    editor = createTestEditor("<p><strong>cat</strong> sat</p>");
    const [match] = findMatches(editor.state.doc, "cat");
    replaceMatch(editor, match, "<em>dog</em> & co");
    expect(editor.getHTML()).toBe("<p><strong>&lt;em&gt;dog&lt;/em&gt; &amp; co</strong> sat</p>");
  });

  it("leaves the cursor after the replacement, wherever it was, and ignores marks stored for typing", () => {
    editor = createTestEditor("<p>one cat two</p>");
    editor.chain().setTextSelection(1).toggleBold().run(); // bold stored for the next typed text
    const [match] = findMatches(editor.state.doc, "cat");
    replaceMatch(editor, match, "tiger");
    expect(editor.getHTML()).toBe("<p>one tiger two</p>");
    expect(editor.state.selection.empty).toBe(true);
    expect(editor.state.selection.from).toBe(match.from + "tiger".length);
  });

  it("replaces a match found after a length-changing fold at the right place", () => {
    editor = createTestEditor("<p>İİ cat</p>");
    const [match] = findMatches(editor.state.doc, "cat");
    replaceMatch(editor, match, "dog");
    expect(editor.getHTML()).toBe("<p>İİ dog</p>");
  });

  it.each([
    ["with text", "x", "<p>x b x</p><p>x</p>"],
    ["with nothing (deletes)", "", "<p> b </p><p></p>"],
  ])("Replace All %s is one update and one undo step", (_name, replacement, expected) => {
    const original = "<p>aa b Aa</p><p>AA</p>";
    editor = createTestEditor(original);
    const onUpdate = vi.fn();
    editor.on("update", onUpdate);
    replaceAllMatches(editor, findMatches(editor.state.doc, "aa"), replacement);
    expect(editor.getHTML()).toBe(expected);
    expect(onUpdate).toHaveBeenCalledTimes(1);
    editor.commands.undo();
    expect(editor.getHTML()).toBe(original);
  });

  it("Replace All with no matches changes nothing", () => {
    editor = createTestEditor("<p>text</p>");
    const onUpdate = vi.fn();
    editor.on("update", onUpdate);
    replaceAllMatches(editor, [], "x");
    expect(onUpdate).not.toHaveBeenCalled();
  });
});

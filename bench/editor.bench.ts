// The editor's per-edit and per-load work on a 100,000-word page, in jsdom. jsdom's DOM is slower
// than the web view's, so these numbers are an upper bound; bench/editor.mjs measures the real window.
// Run: npx vitest bench --run bench/editor.bench.ts --environment jsdom
import { bench, describe } from "vitest";
import { countContentWords } from "../ui/projects/wordCount";
import { findMatches } from "../ui/editor/findMatches";
import { pageHtml } from "../ui/editor/pageHtml";
import { loadPageIntoEditor } from "../ui/editor/pageLoading";
import { createTestEditor } from "../ui/editor/testEditor";
import { readToolbarState } from "../ui/editor/toolbarState";

// 1,000 paragraphs of 100 words, some of them bold.
const paragraph = `<p>${Array.from({ length: 100 }, (_, i) => (i % 10 === 0 ? `<strong>word${i}</strong>` : `word${i % 17}`)).join(" ")}</p>`;
const page = paragraph.repeat(1000);
const editor = createTestEditor(page);
const html = editor.getHTML();

describe("one edit on a 100,000-word page", () => {
  bench("full getHTML (for comparison)", () => {
    editor.getHTML();
  });
  bench("typing one character + pageHtml (what the store gets on every edit)", () => {
    editor.commands.insertContentAt(2, "x");
    pageHtml(editor);
  });
  bench("countContentWords (deferred, at most every 250 ms)", () => {
    countContentWords(html);
  });
  bench("toolbar state", () => {
    readToolbarState(editor);
  });
  bench("typing one character", () => {
    editor.commands.insertContentAt(2, "x");
  });
});

describe("other work on a 100,000-word page", () => {
  bench("findMatches (while the find bar is open, per edit)", () => {
    findMatches(editor.state.doc, "word1");
  });
  bench("loading the page into the editor", () => {
    loadPageIntoEditor(editor, page);
  }, { iterations: 5 });
});

import { describe, expect, it } from "vitest";
import { EXAMPLE_PROJECTS, EXAMPLE_TOUR_PARAGRAPHS, instantiateExample } from "./examples";
import { getDocumentKind } from "./documentKind";
import { getNodeIdsFromTree } from "./writingModes";
import { countContentWords } from "./wordCount";
import { parseSheet } from "../sheets/sheetContent";
import { parseCharacters } from "../story/characters";

const docs = Object.assign({}, ...EXAMPLE_PROJECTS.map((e) => e.documents));

describe("example projects", () => {
  it("lists the seven examples in card order", () => {
    expect(EXAMPLE_PROJECTS.map((e) => [e.id, e.mode, e.firstNodeId])).toEqual([
      ["example-book", "book", "ex-book-start"],
      ["example-writer", "writer", "ex-writer-start"],
      ["example-essay", "essay", "ex-essay-start"],
      ["example-journal", "journal", "ex-journal-start"],
      ["example-document", "document", "ex-doc-main"],
      ["example-spreadsheet", "document", "ex-sheet-start"],
      ["example-worldbuilding", "book", "ex-world-start"],
    ]);
    expect(EXAMPLE_TOUR_PARAGRAPHS.join("")).toHaveLength(1212);
  });

  it.each([
    ["ex-book-start", 1756, 271],
    ["ex-book-plot", 333],
    ["ex-book-scene1", 723, 126],
    ["ex-book-scene2", 308],
    ["ex-writer-start", 1523],
    ["ex-writer-draft", 208],
    ["ex-writer-outline", 139],
    ["ex-writer-notes", 67],
    ["ex-essay-start", 1604],
    ["ex-essay-intro", 343],
    ["ex-essay-body", 398],
    ["ex-essay-sources", 254],
    ["ex-journal-start", 1593],
    ["ex-journal-entry1", 305],
    ["ex-journal-prompts", 143],
    ["ex-doc-main", 1932],
    ["ex-sheet-start", 1624],
    ["ex-world-start", 1576],
    ["ex-world-places", 295],
    ["ex-world-rules", 174],
  ])("%s holds %d characters", (id, size, words?: number) => {
    expect(docs[id].content).toHaveLength(size);
    if (words !== undefined) expect(countContentWords(docs[id].content)).toBe(words);
  });

  it("keeps notes, kinds and shapes", () => {
    expect([docs["ex-book-start"].notes.length, docs["ex-book-scene1"].notes.length]).toEqual([59, 35]);
    expect(getDocumentKind(docs["ex-essay-sources"])).toBe("text");
    const sheets = ["ex-sheet-budget", "ex-sheet-tracker", "ex-world-factions"].map((id) => parseSheet(docs[id].content).rows);
    expect(sheets.map((rows) => [rows.length, rows[0].length])).toEqual([[6, 4], [4, 4], [4, 4]]);
    const cast = parseCharacters(docs["ex-book-characters"].content);
    expect(cast.map((c) => c.id)).toEqual(["ex-char-mara", "ex-char-visitor"]);
    expect(EXAMPLE_PROJECTS[0].metadata!.pov).toBe(cast[0].name.split(" ")[0]);
    for (const example of EXAMPLE_PROJECTS) {
      for (const id of getNodeIdsFromTree(example.tree)) expect(id.startsWith("ex-")).toBe(true);
      for (const [id, doc] of Object.entries(example.documents)) {
        expect(getNodeIdsFromTree(example.tree)).toContain(id);
        expect(doc.content).not.toMatch(/\n/);
      }
    }
  });

  it("instantiates independent copies", () => {
    const a = instantiateExample(EXAMPLE_PROJECTS[0]);
    const b = instantiateExample(EXAMPLE_PROJECTS[0]);
    expect(a.project.id).not.toBe(b.project.id);
    expect(a.project).toMatchObject({ name: "Example Book", mode: "book" });
    expect(a.project.lastModified).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    expect(a.project).not.toHaveProperty("path");
    a.documents.get("ex-book-plot")!.content = "changed";
    a.project.tree[0].label = "changed";
    (a.metadata as Map<string, string>).set("pov", "changed");
    expect(b.documents.get("ex-book-plot")!.content).not.toBe("changed");
    expect(EXAMPLE_PROJECTS[0].tree[0].label).not.toBe("changed");
    expect(EXAMPLE_PROJECTS[0].metadata!.pov).not.toBe("changed");
    expect(instantiateExample(EXAMPLE_PROJECTS[1]).metadata).toEqual(new Map());
  });
});

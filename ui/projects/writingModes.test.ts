import { describe, expect, it } from "vitest";
import { getDocumentKind } from "./documentKind";
import { computeProgressPercent, WRITING_MODE_IDS, type WritingModeId } from "../common/model";
import { countContentWords } from "./wordCount";
import {
  getDefaultDocumentsForMode,
  getDefaultMetadataForMode,
  getDefaultTreeForMode,
  getExpandableNodeIds,
  getFirstSelectedNodeId,
  getNodeIdsFromTree,
  WRITING_MODES,
} from "./writingModes";

describe("writing modes", () => {
  it("lists the five modes in order with their definitions", () => {
    expect(Object.keys(WRITING_MODES)).toEqual(WRITING_MODE_IDS);
    expect(WRITING_MODE_IDS.map((id) => WRITING_MODES[id].contentLabel)).toEqual([
      "Scene",
      "Section",
      "Section",
      "Entry",
      "Document",
    ]);
    expect(WRITING_MODE_IDS.filter((id) => WRITING_MODES[id].hasSceneNotes)).toEqual(["book"]);
  });

  it.each([
    ["book", "scene1-mysterious", ["scenes", "goalsStats"], { pov: "Owen" }],
    ["writer", "section1", ["sections"], {}],
    ["essay", "section-i", ["outline"], { subject: "English" }],
    ["journal", "entry-today", ["entries"], {}],
    ["document", "document", [], { format: ".docx" }],
  ] as [WritingModeId, string, string[], Record<string, string>][])(
    "%s starts on %s with open folders %j and metadata %j",
    (mode, first, expandable, metadata) => {
      const tree = getDefaultTreeForMode(mode);
      expect(getFirstSelectedNodeId(mode)).toBe(first);
      expect(getNodeIdsFromTree(tree)).toContain(first);
      expect(getExpandableNodeIds(tree)).toEqual(expandable);
      expect(Object.fromEntries(getDefaultMetadataForMode(mode))).toEqual(metadata);
      expect([...getDefaultDocumentsForMode(mode).keys()]).toContain(first);
    },
  );

  it("gives unknown modes empty defaults", () => {
    const unknown = "poem" as WritingModeId;
    expect(getDefaultTreeForMode(unknown)).toEqual([]);
    expect(getDefaultDocumentsForMode(unknown)).toEqual(new Map());
    expect(getFirstSelectedNodeId(unknown)).toBe("scene1-mysterious");
  });

  it("returns fresh objects on every call", () => {
    const a = getDefaultTreeForMode("book");
    a[3].children!.push({ id: "x", label: "x", icon: "FileText", depth: 2 });
    expect(getNodeIdsFromTree(getDefaultTreeForMode("book"))).not.toContain("x");
  });

  it("writes the exact default documents", () => {
    const book = getDefaultDocumentsForMode("book");
    expect(book.get("characters")!).toEqual({
      title: "Characters",
      content: '{"type":"characters","characters":[]}',
      notes: "",
      kind: "characters",
    });
    const scene = book.get("scene1-mysterious")!.content;
    expect([scene.length, countContentWords(scene), scene.split("\n").length]).toEqual([246, 41, 3]);
    const essay = getDefaultDocumentsForMode("essay");
    expect(essay.get("sources")!.content).toHaveLength(35);
    expect([...essay.keys()]).toEqual(["section-i", "sources"]);
    expect(getDefaultDocumentsForMode("journal").get("entry-today")).toEqual({ title: "Today", content: "<p></p>", notes: "" });
  });

  it("keeps the goals folder childless and tags the first scene", () => {
    const tree = getDefaultTreeForMode("book");
    expect(tree[4]).toEqual({ id: "goalsStats", label: "Goals & Stats", icon: "BarChart3", depth: 1, expandable: true });
    expect(tree[3].children![0].tags).toEqual(["🏠", "⭐"]);
  });
});

describe("document kind", () => {
  const sheet = '{"type":"sheet","rows":[["a"]]}';
  const cast = '{"type":"characters","characters":[]}';
  it.each([
    ["no document", undefined, "text"],
    ["sheet kind holding a character list", { title: "", content: cast, notes: "", kind: "sheet" as const }, "characters"],
    ["untagged sheet content", { title: "", content: `  ${sheet}`, notes: "" }, "sheet"],
    ["brace that is not JSON", { title: "", content: "{oops", notes: "" }, "text"],
    ["sources kind", { title: "", content: "<p></p>", notes: "", kind: "sources" as const }, "sources"],
  ])("%s is %s", (_name, doc, kind) => {
    expect(getDocumentKind(doc)).toBe(kind);
  });
});

describe("progress", () => {
  it.each([
    [0, 0],
    [249, 0],
    [250, 1],
    [25000, 50],
    [49999, 100],
    [60000, 100],
  ])("%d words give %d", (words, percent) => {
    expect(computeProgressPercent(words)).toBe(percent);
  });
});

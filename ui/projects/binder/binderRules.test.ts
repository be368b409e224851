import { describe, expect, it } from "vitest";
import {
  classifyNode,
  dropPosition,
  findSceneFolder,
  hasCharactersDocument,
  newPageLabel,
  rowIndent,
  selectedFolderId,
} from "./binderRules";
import type { DocumentMap, TreeNode } from "../../common/model";
import { asMap } from "../../testing/maps";

const node = (id: string, label: string, extra: Partial<TreeNode> = {}): TreeNode => ({ id, label, icon: "FileText", depth: 1, ...extra });
const characters = '{"type":"characters","characters":[]}';
const sheet = '{"type":"sheet","rows":[[""]]}';

describe("dropPosition", () => {
  // A 40 px row at top 100: 30 % is 12 px, 70 % is 28 px; both bounds themselves are "inside".
  it.each([
    [100, "before"],
    [111.9, "before"],
    [112, "inside"],
    [120, "inside"],
    [128, "inside"],
    [128.1, "after"],
    [140, "after"],
  ] as const)("pointer at %d gives %s", (y, expected) => {
    expect(dropPosition(y, 100, 40)).toBe(expected);
  });

  it("counts a zero-height row as one pixel high", () => {
    expect(dropPosition(10, 10, 0)).toBe("before");
    expect(dropPosition(10.5, 10, 0)).toBe("inside");
    expect(dropPosition(11, 10, 0)).toBe("after");
  });
});

describe("rowIndent", () => {
  it.each([
    [0, 8],
    [1, 24],
    [2, 40],
    [3, 40],
    [7, 40],
  ])("depth %d is indented %d px", (depth, px) => {
    expect(rowIndent(depth)).toBe(px);
  });
});

describe("classifyNode", () => {
  it.each<[string, TreeNode, DocumentMap, string]>([
    ["characters by kind", node("a", "Cast"), asMap({ a: { title: "", content: "", notes: "", kind: "characters" } }), "characters"],
    ["characters by content, whatever the kind", node("a", "Cast"), asMap({ a: { title: "", content: characters, notes: "", kind: "sheet" } }), "characters"],
    ["sheet by content", node("a", "Budget"), asMap({ a: { title: "", content: sheet, notes: "" } }), "sheet"],
    ["goals by id without a document", node("goalsStats", "Stats"), new Map(), "goals"],
    ["goals by label in any case", node("x", "Weekly GOALS"), new Map(), "goals"],
    ["a citation list is an ordinary row", node("s", "Sources"), asMap({ s: { title: "", content: "", notes: "", kind: "sources" } }), "other"],
    ["a node without a document", node("n", "Chapter"), new Map(), "other"],
  ])("%s", (_name, tree, documents, expected) => {
    expect(classifyNode(tree, documents)).toBe(expected);
  });

  it("finds a character list by kind or by content", () => {
    expect(hasCharactersDocument(asMap({ a: { title: "", content: "<p></p>", notes: "" } }))).toBe(false);
    expect(hasCharactersDocument(asMap({ a: { title: "", content: characters, notes: "" } }))).toBe(true);
    expect(hasCharactersDocument(asMap({ a: { title: "", content: "", notes: "", kind: "characters" } }))).toBe(true);
  });
});

describe("where new pages go", () => {
  const tree = [
    node("sections", "Sections", { expandable: true, children: [node("s1", "Section 1", { depth: 2 })] }),
    node("drafts", "Drafts", { expandable: true, children: [node("sc", "Old scenes", { depth: 2, expandable: true })] }),
  ];

  it.each([
    ["sections", "sections"],
    ["s1", null],
    [null, null],
    ["missing", null],
  ])("with %s selected the default parent is %s", (selected, expected) => {
    expect(selectedFolderId(tree, selected)).toBe(expected);
  });

  it("takes the first expandable node in preorder whose label mentions scene", () => {
    expect(findSceneFolder(tree)).toBe("sc");
    expect(findSceneFolder([node("scene", "Scene one")])).toBeNull();
  });

  it("labels new pages by kind and mode", () => {
    const day = new Date(2026, 11, 19);
    expect(newPageLabel("text", "book", "Scene", day)).toBe("New Scene");
    expect(newPageLabel("text", "journal", "Entry", day)).toBe("Dec 19, 2026");
    expect(newPageLabel("sheet", "journal", "Entry", day)).toBe("New Sheet");
  });
});

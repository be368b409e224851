import { describe, expect, it } from "vitest";
import essayQlp from "../fixtures/essay.qlp?raw";
import folderManifest from "../fixtures/project.json?raw";
import folderScene from "../fixtures/scene_chapter-1.json?raw";
import {
  NOT_A_PROJECT_FILE,
  checkManifest,
  checkScene,
  checkTree,
  isQlpPath,
  parseManifestFile,
  parseProjectFile,
  sceneFileNames,
  serializeManifest,
  serializeProjectFile,
  serializeScene,
} from "./projectFormat";

describe("stored forms round-trip byte for byte", () => {
  it("a .qlp file: member order, two-space layout, non-ASCII as itself, no final newline", () => {
    const loaded = parseProjectFile(essayQlp);
    expect(serializeProjectFile(loaded.manifest, loaded.scenes)).toBe(essayQlp);
    expect(essayQlp.endsWith("}")).toBe(true);
  });

  it("a folder manifest and a scene file", () => {
    expect(serializeManifest(parseManifestFile(folderManifest))).toBe(folderManifest);
    expect(serializeScene(checkScene(JSON.parse(folderScene))!)).toBe(folderScene);
  });

  it("a leading byte-order mark is dropped on read", () => {
    const loaded = parseProjectFile(`\uFEFF${essayQlp}`);
    expect(loaded.manifest.name).toBe("Café Stories");
  });

  it("writes members in the stored order whatever order the objects were built in", () => {
    const text = serializeProjectFile(
      { tree: [], mode: "book", lastModified: "2026-02-23T10:15:30.123Z", name: "N", id: "i", metadata: { a: "1" } } as never,
      [{ kind: "sheet", wordCount: 0, notes: "", content: "{}", title: "T", id: "s" }],
    );
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual(["format", "version", "manifest", "scenes"]);
    expect(Object.keys(parsed.manifest)).toEqual(["id", "name", "mode", "lastModified", "tree", "metadata"]);
    expect(Object.keys(parsed.scenes[0])).toEqual(["id", "title", "content", "notes", "wordCount", "kind"]);
    expect(text).toContain('"tree": []');
    expect(text).not.toContain("null");
  });
});

describe("reading a .qlp file", () => {
  it.each([
    ["format in upper case", '{"format":"QLP","manifest":{}}'],
    ["no manifest", '{"format":"qlp","version":1}'],
    ["not an object", "[1,2]"],
  ])("refuses %s", (_name, text) => {
    expect(() => parseProjectFile(text)).toThrow(NOT_A_PROJECT_FILE);
  });

  it("fails with the parser's error on invalid JSON", () => {
    expect(() => parseProjectFile("{oops")).toThrow(SyntaxError);
  });

  it("opens version 2 like version 1, and no scenes or a bad tree as empty", () => {
    const loaded = parseProjectFile('{"format":"qlp","version":2,"manifest":{"id":"a","name":"b","mode":"book","tree":5}}');
    expect(loaded.manifest.tree).toEqual([]);
    expect(loaded.scenes).toEqual([]);
  });
});

describe("checking what was read", () => {
  it("an unknown mode is kept as stored; non-text members become text", () => {
    const m = checkManifest({ id: 12, name: true, mode: "poetry", lastModified: "2026-01-01T00:00:00.000Z", metadata: { pov: 3, bad: {} } });
    expect(m).toMatchObject({ id: "12", name: "true", mode: "poetry" });
    expect(m.metadata).toEqual(new Map([["pov", "3"]]));
  });

  it.each([[undefined], [""], [7], [null]])("a mode that is no text (%s) reads as book", (mode) => {
    expect(checkManifest({ id: "i", name: "n", mode }).mode).toBe("book");
  });

  it("recomputes depths and keeps only the first node of an id, lifting the pages below a duplicate", () => {
    const tree = checkTree([
      { id: "a", label: "A", icon: "FileText", depth: 7, children: [{ id: "b", label: 5, depth: 1 }] },
      { id: "a", label: "A again", icon: "FileText", depth: 1, children: [{ id: "c", label: "C", icon: "FileText", depth: 9 }] },
      "junk",
    ]);
    expect(tree).toEqual([
      { id: "a", label: "A", icon: "FileText", depth: 1, children: [{ id: "b", label: "5", icon: "FileText", depth: 2 }] },
      { id: "c", label: "C", icon: "FileText", depth: 1 },
    ]);
  });

  it("scene records: missing text members get their defaults, unknown kinds and records without id are dropped", () => {
    expect(checkScene({ id: "x", content: 4, kind: "video", wordCount: "9" })).toEqual({
      id: "x",
      title: "x",
      content: "4",
      notes: "",
      wordCount: 0,
    });
    expect(checkScene({ title: "no id" })).toBeNull();
  });
});

describe("scene file names", () => {
  it("uses safe ids as they are and encodes every other id", () => {
    const names = sceneFileNames(["scene1-a_b", "../evil", "CON", "lpt9", "Dup", "dup", "a b", "é"]);
    expect(names[0]).toBe("scene_scene1-a_b.json");
    expect(names[4]).toBe("scene_Dup.json");
    for (const name of names.slice(1)) {
      if (name === "scene_Dup.json") continue;
      expect(name).toMatch(/^scene_~[0-9a-fn]+\.json$/);
    }
    expect(new Set(names.map((n) => n.toLowerCase())).size).toBe(names.length);
  });

  it("keeps very long ids within a file name", () => {
    const [name] = sceneFileNames(["x".repeat(500)]);
    expect(name.length).toBeLessThan(220);
  });
});

it.each([
  ["a.qlp", true],
  ["A.QLP", true],
  ["/p/book", false],
  ["/p/book.qlp.txt", false],
])("isQlpPath(%s) is %s", (path, expected) => {
  expect(isQlpPath(path)).toBe(expected);
});

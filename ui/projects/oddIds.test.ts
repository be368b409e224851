// Ids and metadata keys that a plain object would not keep: "__proto__", "constructor", and
// integer-like keys, which objects move to the front in numeric order.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import { fakeHost, putFile } from "../testing/fakeHost";
import { localDateKey } from "../common/dates";
import { openProjectPath } from "./openProjectPath";
import { compactJson, formatJson, orderedEntries, parseJson } from "./storage/orderedJson";
import { serializeManifest, serializeProjectFile, serializeScene, type ProjectManifest, type SceneRecord } from "./storage/projectFormat";
import { useProjectStore } from "./projectStore";
import { readDraft, writeDraft } from "./recoveryDraft";
import { useSavedStateStore } from "./savedState";
import { performSave } from "./savePipeline";
import { resetDocumentSwitch, syncDocumentSwitch } from "./useDocumentSwitchSync";

vi.mock("../host", async () => await import("../testing/fakeHost"));

const SAVED_AT = new Date("2026-05-04T10:00:00.000Z");

/** A project as the program writes it, its pages carrying the given ids and its metadata the given keys. */
function storedProject(ids: string[], metadataKeys: string[]): { manifest: ProjectManifest; scenes: SceneRecord[] } {
  const scenes: SceneRecord[] = ids.map((id, i) => ({ id, title: `Page ${id}`, content: `<p>words of ${i}</p>`, notes: `note ${id}`, wordCount: 3 }));
  const metadata = new Map(metadataKeys.map((k) => [k, `value of ${k}`]));
  metadata.set("wordHistory", JSON.stringify({ [localDateKey(SAVED_AT)]: 3 * ids.length }));
  const manifest: ProjectManifest = {
    id: "odd",
    name: "Odd ids",
    mode: "book",
    createdAt: "2026-05-04",
    lastModified: SAVED_AT.toISOString(),
    lastOpenSceneId: ids[0],
    tree: ids.map((id) => ({ id, label: `Page ${id}`, icon: "FileText", depth: 1 })),
    metadata,
  };
  return { manifest, scenes };
}

const CASES: [string, string[], string[]][] = [
  ["__proto__ and constructor", ["__proto__", "constructor", "toString"], ["__proto__", "constructor", "pov"]],
  ["integer-like ids out of numeric order", ["10", "2", "b", "1", "0"], ["2024", "pov", "7", "01"]],
  ["both, with a hasOwnProperty page", ["hasOwnProperty", "3", "__proto__", "valueOf"], ["1", "__proto__", "genre"]],
];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(SAVED_AT);
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  localStorage.clear();
  resetDocumentSwitch();
});
afterEach(() => {
  vi.useRealTimers();
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

describe("odd ids and keys", () => {
  it.each(CASES)("%s: a project file opens and saves again byte for byte", async (_name, ids, keys) => {
    const { manifest, scenes } = storedProject(ids, keys);
    const text = serializeProjectFile(manifest, scenes);
    putFile("/d/odd.qlp", text);
    expect(await openProjectPath("/d/odd.qlp")).toBe(true);
    syncDocumentSwitch();
    const { documents, projectMetadata } = useProjectStore.getState();
    expect([...documents.keys()]).toEqual(ids);
    expect(documents.get("__proto__")?.content ?? null).toBe(ids.includes("__proto__") ? `<p>words of ${ids.indexOf("__proto__")}</p>` : null);
    expect([...projectMetadata.keys()]).toEqual([...keys, "wordHistory"]);
    await performSave();
    expect(useSavedStateStore.getState().isSaved).toBe(true);
    expect(fakeHost.files.get("/d/odd.qlp")).toBe(text);
  });

  it.each(CASES)("%s: a project folder opens and saves again byte for byte", async (_name, ids, keys) => {
    const { manifest, scenes } = storedProject(ids, keys);
    // Written once by the program itself, so the scene files carry the names it gives them.
    putFile("/d/folder/project.json", serializeManifest(manifest));
    useProjectStore.getState().setCurrentProject(null);
    const { saveProject } = await import("./storage/projectFile");
    await saveProject("/d/folder", structuredClone(manifest), scenes);
    const before = new Map([...fakeHost.files].filter(([path]) => path.startsWith("/d/folder/") && !path.includes("_backups")));
    expect(await openProjectPath("/d/folder")).toBe(true);
    syncDocumentSwitch();
    expect([...useProjectStore.getState().documents.keys()].sort()).toEqual([...ids].sort());
    await performSave();
    const after = new Map([...fakeHost.files].filter(([path]) => path.startsWith("/d/folder/") && !path.includes("_backups")));
    expect(after).toEqual(before);
    for (const scene of scenes) expect([...after.values()]).toContain(serializeScene(scene));
  });

  it.each(CASES)("%s: the recovery draft keeps every page and key, in order", (_name, ids, keys) => {
    const { manifest, scenes } = storedProject(ids, keys);
    putFile("/d/odd.qlp", serializeProjectFile(manifest, scenes));
    return openProjectPath("/d/odd.qlp").then(() => {
      syncDocumentSwitch();
      useSavedStateStore.setState({ isSaved: false });
      expect(writeDraft()).toBe(true);
      const draft = readDraft()!;
      expect([...draft.documents.keys()]).toEqual(ids);
      expect([...draft.metadata.keys()]).toEqual([...keys, "wordHistory"]);
      expect(draft.documents.get(ids[1])).toEqual({ title: `Page ${ids[1]}`, content: "<p>words of 1</p>", notes: `note ${ids[1]}` });
    });
  });
});

describe("ordered JSON", () => {
  it.each([
    ["a map with integer-like keys", new Map<string, unknown>([["b", 1], ["10", [true, null]], ["2", { x: "y" }], ["__proto__", {}]])],
    ["nested maps and empty containers", { list: [], map: new Map(), inner: new Map([["9", new Map([["8", "deep"]])]]) }],
    ["no map at all", { a: [1, "two", { three: 3 }], b: "é ✓" }],
  ] as [string, unknown][])("%s is written in the built-in layout, maps in their order", (_name, value) => {
    const plain = JSON.stringify(value, (_k, v: unknown) => (v instanceof Map ? Object.fromEntries(v) : v), 2);
    const text = formatJson(value);
    // Same text as the built-in writer but for the order of members.
    expect(JSON.parse(text)).toEqual(JSON.parse(plain));
    expect(text.split("\n").length).toBe(plain.split("\n").length);
    expect(compactJson(value)).not.toContain("\n");
    expect(JSON.parse(compactJson(value))).toEqual(JSON.parse(plain));
    expect(parseJson(compactJson(value))).toEqual(parseJson(text));
  });

  it("reads the key order of the text, also for integer-like and repeated keys and deep nesting", () => {
    const text = '{"z": 1, "10": 2, "2": 3, "__proto__": {"5": 0, "4": 0}, "z": 9}';
    const value = parseJson(text) as Record<string, unknown>;
    expect(orderedEntries(value).map(([k]) => k)).toEqual(["z", "10", "2", "__proto__"]);
    expect(value.z).toBe(9);
    expect(Object.getPrototypeOf(value)).toBe(Object.prototype);
    expect(orderedEntries(value.__proto__ as Record<string, unknown>).map(([k]) => k)).toEqual(["5", "4"]);
    const deep = "[".repeat(50_000) + '{"1": 0}' + "]".repeat(50_000);
    expect(() => parseJson(deep)).not.toThrow();
  });

  it("writes a map's keys in its order, compact or indented", () => {
    const map = new Map([["2", "b"], ["1", "a"], ["__proto__", "p"]]);
    expect(compactJson({ m: map })).toBe('{"m":{"2":"b","1":"a","__proto__":"p"}}');
    expect(formatJson(map)).toBe('{\n  "2": "b",\n  "1": "a",\n  "__proto__": "p"\n}');
  });
});

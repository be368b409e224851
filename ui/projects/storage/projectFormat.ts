// The stored form of a project: the ".qlp" file, the folder manifest and the scene records, how
// they are written (two-space JSON, fixed member order, no final newline) and how what is read is
// checked before it reaches the stores.
import { isJsonObject } from "../../story/jsonRecords";
import { newId } from "../../common/ids";
import { formatJson, orderedEntries, parseJson } from "./orderedJson";
import { DEFAULT_WRITING_MODE, MAX_TREE_DEPTH, type DocumentKind, type ProjectMetadata, type ProjectMode, type TreeNode } from "../../common/model";

export { QLP_EXTENSION, isQlpPath } from "../../common/qlpPath";
export const QLP_FORMAT_VERSION = 1;
export const PROJECT_MANIFEST_FILE = "project.json";
export const NOT_A_PROJECT_FILE = "Not a valid Quillary (.qlp) project file";
export const TREE_TOO_DEEP = `The page tree is nested more than ${MAX_TREE_DEPTH} levels deep`;

export interface ProjectManifest {
  id: string;
  name: string;
  /** As stored: a mode this program does not know is kept, so a save writes it back. */
  mode: ProjectMode;
  createdAt?: string;
  /** ISO-8601 UTC time of the write; a manifest read without it cannot be opened. */
  lastModified?: string;
  lastOpenSceneId?: string;
  tree: TreeNode[];
  /** In the order it is stored. */
  metadata?: ProjectMetadata;
  chatHistory?: unknown;
}

export interface SceneRecord {
  id: string;
  title: string;
  content: string;
  notes: string;
  wordCount: number;
  kind?: DocumentKind;
}

export interface ProjectFile {
  format: "qlp";
  version: number;
  manifest: ProjectManifest;
  scenes: SceneRecord[];
}

export interface LoadedProject {
  manifest: ProjectManifest;
  scenes: SceneRecord[];
}

const DOCUMENT_KINDS: readonly string[] = ["text", "sheet", "characters", "sources"];

export { formatJson } from "./orderedJson";

function put<T extends object, K extends keyof T>(target: T, key: K, value: T[K] | undefined): void {
  if (value !== undefined) target[key] = value;
}

/** The manifest with its members in the stored order, absent ones left out. */
export function orderedManifest(m: ProjectManifest): ProjectManifest {
  const out = { id: m.id, name: m.name, mode: m.mode } as ProjectManifest;
  put(out, "createdAt", m.createdAt);
  put(out, "lastModified", m.lastModified);
  put(out, "lastOpenSceneId", m.lastOpenSceneId);
  out.tree = m.tree ?? [];
  put(out, "metadata", m.metadata);
  put(out, "chatHistory", m.chatHistory);
  return out;
}

/** The scene record with its members in the stored order. */
export function orderedScene(s: SceneRecord): SceneRecord {
  const out = {} as SceneRecord;
  put(out, "id", s.id);
  put(out, "title", s.title);
  put(out, "content", s.content);
  put(out, "notes", s.notes);
  put(out, "wordCount", s.wordCount);
  put(out, "kind", s.kind);
  return out;
}

export function serializeProjectFile(manifest: ProjectManifest, scenes: readonly SceneRecord[]): string {
  const file: ProjectFile = {
    format: "qlp",
    version: QLP_FORMAT_VERSION,
    manifest: orderedManifest(manifest),
    scenes: scenes.map(orderedScene),
  };
  return formatJson(file);
}

export function serializeManifest(manifest: ProjectManifest): string {
  return formatJson(orderedManifest(manifest));
}

export function serializeScene(scene: SceneRecord): string {
  return formatJson(orderedScene(scene));
}

// ---- Reading: everything below checks what came from disk before it is used. ----

/** Text members stay text; numbers and booleans are written as text; anything else is absent. */
function asText(value: unknown): string | undefined {
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return undefined;
}

/**
 * A tree as read: nodes that are not objects are dropped, ids and labels become text, depths are
 * recomputed from the nesting, and a node whose id was already seen is replaced by its children so
 * that the pages below it stay in the tree. A tree nested deeper than MAX_TREE_DEPTH fails with
 * TREE_TOO_DEEP. The walk keeps its own stack: the depth comes from the file.
 */
export function checkTree(value: unknown): TreeNode[] {
  const seen = new Set<string>();
  const root: TreeNode[] = [];
  // Each frame walks one stored list into `out`; a frame pushed on top is finished before the
  // one below goes on, so the nodes come out in preorder as a recursive walk would give them.
  const stack: { items: unknown[]; index: number; out: TreeNode[]; depth: number }[] = [];
  if (Array.isArray(value)) stack.push({ items: value, index: 0, out: root, depth: 1 });
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    if (frame.index >= frame.items.length) {
      stack.pop();
      continue;
    }
    const item = frame.items[frame.index++];
    if (!isJsonObject(item)) continue;
    const id = asText(item.id) ?? newId();
    if (seen.has(id)) {
      // The duplicate's children take its place, at its depth.
      if (Array.isArray(item.children)) stack.push({ items: item.children, index: 0, out: frame.out, depth: frame.depth });
      continue;
    }
    if (frame.depth > MAX_TREE_DEPTH) throw new Error(TREE_TOO_DEEP);
    seen.add(id);
    const node: TreeNode = { id, label: asText(item.label) ?? id, icon: asText(item.icon) ?? "FileText", depth: frame.depth };
    if (typeof item.expandable === "boolean") node.expandable = item.expandable;
    if (typeof item.expanded === "boolean") node.expanded = item.expanded;
    if (typeof item.selected === "boolean") node.selected = item.selected;
    if (Array.isArray(item.children)) node.children = [];
    if (Array.isArray(item.tags)) node.tags = item.tags.filter((t): t is string => typeof t === "string");
    frame.out.push(node);
    if (node.children) stack.push({ items: item.children as unknown[], index: 0, out: node.children, depth: frame.depth + 1 });
  }
  return root;
}

/** The metadata as read, in the order of the text; every key is data, "__proto__" included. */
export function checkMetadata(value: unknown): Map<string, string> | undefined {
  if (!isJsonObject(value)) return undefined;
  const out = new Map<string, string>();
  for (const [key, raw] of orderedEntries(value)) {
    const text = asText(raw);
    if (text !== undefined) out.set(key, text);
  }
  return out;
}

/** A manifest as read; `lastModified` stays absent when it was absent, so the opening can refuse it. */
export function checkManifest(value: unknown): ProjectManifest {
  if (!isJsonObject(value)) throw new Error(NOT_A_PROJECT_FILE);
  const manifest: ProjectManifest = {
    id: asText(value.id) ?? newId(),
    name: asText(value.name) ?? "Untitled Project",
    mode: typeof value.mode === "string" && value.mode !== "" ? value.mode : DEFAULT_WRITING_MODE,
    tree: checkTree(value.tree),
  };
  put(manifest, "createdAt", asText(value.createdAt));
  put(manifest, "lastModified", asText(value.lastModified));
  put(manifest, "lastOpenSceneId", asText(value.lastOpenSceneId));
  put(manifest, "metadata", checkMetadata(value.metadata));
  put(manifest, "chatHistory", value.chatHistory);
  return orderedManifest(manifest);
}

/** A scene record as read, or null when it has no usable id. */
export function checkScene(value: unknown): SceneRecord | null {
  if (!isJsonObject(value)) return null;
  const id = asText(value.id);
  if (id === undefined) return null;
  const words = typeof value.wordCount === "number" && Number.isFinite(value.wordCount) ? value.wordCount : 0;
  const scene: SceneRecord = {
    id,
    title: asText(value.title) ?? id,
    content: asText(value.content) ?? "<p></p>",
    notes: asText(value.notes) ?? "",
    wordCount: words,
  };
  if (typeof value.kind === "string" && DOCUMENT_KINDS.includes(value.kind)) scene.kind = value.kind as DocumentKind;
  return scene;
}

export function checkScenes(value: unknown): SceneRecord[] {
  if (!Array.isArray(value)) return [];
  return value.map(checkScene).filter((s): s is SceneRecord => s !== null);
}

/** Parses the text of a ".qlp" file; fails with the parser's error or NOT_A_PROJECT_FILE. */
export function parseProjectFile(text: string): LoadedProject {
  const parsed: unknown = parseJson(stripBom(text));
  if (!isJsonObject(parsed) || parsed.format !== "qlp" || !("manifest" in parsed) || parsed.manifest == null) {
    throw new Error(NOT_A_PROJECT_FILE);
  }
  return { manifest: checkManifest(parsed.manifest), scenes: checkScenes(parsed.scenes) };
}

export function parseManifestFile(text: string): ProjectManifest {
  return checkManifest(parseJson(stripBom(text)));
}

export function stripBom(text: string): string {
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

// ---- Scene file names of the folder form. ----

const SAFE_ID = /^[A-Za-z0-9_-]+$/;
const RESERVED_DEVICE = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;
const MAX_PLAIN_ID = 100;

function hexOf(text: string): string {
  return Array.from(new TextEncoder().encode(text), (b) => b.toString(16).padStart(2, "0")).join("");
}

/**
 * The file name of each scene, in the order given. An id made only of letters, digits, "-" and
 * "_" that is no device name and no other id's twin when case is ignored is used as it stands;
 * every other id is written under "~" and the hex of its UTF-8 bytes (or, when that would be too
 * long for a file name, "~n" and its position), which no plain id can produce.
 */
export function sceneFileNames(ids: readonly string[]): string[] {
  const taken = new Set<string>();
  return ids.map((id, index) => {
    let stem = id;
    if (!SAFE_ID.test(id) || RESERVED_DEVICE.test(id) || id.length > MAX_PLAIN_ID || taken.has(id.toLowerCase())) {
      const hex = hexOf(id);
      stem = hex.length <= 2 * MAX_PLAIN_ID ? `~${hex}` : `~n${index}`;
    }
    taken.add(stem.toLowerCase());
    return `scene_${stem}.json`;
  });
}

export function isSceneFileName(name: string): boolean {
  return name.startsWith("scene_") && name.endsWith(".json");
}

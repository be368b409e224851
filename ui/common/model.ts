// The in-memory shape of a writing project: the project record with its page
// tree, the documents beside the tree, and the project's metadata.

/** The five writing modes, always listed in this order. */
export type WritingModeId = "book" | "writer" | "essay" | "journal" | "document";

export const WRITING_MODE_IDS: readonly WritingModeId[] = ["book", "writer", "essay", "journal", "document"];

export const DEFAULT_WRITING_MODE: WritingModeId = "book";

export function isWritingModeId(value: unknown): value is WritingModeId {
  return typeof value === "string" && (WRITING_MODE_IDS as readonly string[]).includes(value);
}

/**
 * A project's writing mode as stored: one of the five ids, or a text this program does not know
 * (written by another version), which is kept as it was through loading and saving.
 */
export type ProjectMode = WritingModeId | (string & {});

/** The mode whose layout, tools and defaults serve a project: its own, or `book` for a mode this program does not know. */
export function layoutModeOf(mode: ProjectMode): WritingModeId {
  return isWritingModeId(mode) ? mode : DEFAULT_WRITING_MODE;
}

/** One page or folder of the binder. The tree holds structure only, never content. */
export interface TreeNode {
  id: string;
  label: string;
  /** A lucide component name such as "FileText"; unknown names are drawn as "FileText". */
  icon: string;
  /** 1 at the top level, the parent's depth + 1 below it. */
  depth: number;
  expandable?: boolean;
  /** Written on folders of the default trees; never read (open folders live in the project store). */
  expanded?: boolean;
  /** Written on the first page of each default tree; never read (the selection lives in the project store). */
  selected?: boolean;
  children?: TreeNode[];
  tags?: string[];
}

/** What a page's content is. "sources" pages hold a citation list tagged "citations". */
export type DocumentKind = "text" | "sheet" | "characters" | "sources";

/** The content of one page, keyed by tree-node id in the documents map. */
export interface ProjectDocument {
  title: string;
  /** HTML for a text page; the JSON text of a sheet, character list or citation list otherwise. */
  content: string;
  /** Scene notes; "" by default. */
  notes: string;
  /** Absent means "text". */
  kind?: DocumentKind;
}

/**
 * Node id to document. Entries keep insertion order (a replaced entry keeps its place), which is
 * the order the whole-project text walks. A `Map`, so that every id a file holds is data: ids
 * such as "__proto__" or "constructor" are plain keys, and integer-like ids keep their place.
 */
export type DocumentMap = ReadonlyMap<string, ProjectDocument>;

/** A flat map of text values: the mode's metadata fields plus `wordTarget` and `wordHistory`; in insertion order. */
export type ProjectMetadata = ReadonlyMap<string, string>;

/** A copy of the map with the key set to the value; a key already present keeps its place. */
export function withEntry<V>(map: ReadonlyMap<string, V>, key: string, value: V): Map<string, V> {
  const next = new Map(map);
  next.set(key, value);
  return next;
}

export interface Project {
  /** A random UUID for projects made in the interface; as stored for loaded ones. */
  id: string;
  name: string;
  mode: ProjectMode;
  /** Absolute path of the ".qlp" file or project folder; absent until the first save. */
  path?: string;
  /** Year-month-day (UTC) of creation, or the first ten characters of the manifest's save time. */
  lastModified: string;
  tree: TreeNode[];
  wordCount?: number;
  /** Word count against the fixed 50,000-word goal, 0..100. */
  progressPercent?: number;
  /** Only meaningful in the recent list. */
  pinned?: boolean;
}

/**
 * The deepest a page may sit in the tree (1 is the top level). Far beyond any real project; a
 * stored tree nested deeper is refused, and no move or new page goes below it.
 */
export const MAX_TREE_DEPTH = 256;

/** The fixed word goal behind `progressPercent`, independent of the project's own target. */
export const PROGRESS_GOAL_WORDS = 50000;

/** Default `wordTarget` text read while the key is absent. */
export const DEFAULT_WORD_TARGET = "50000";

/** Rounds words / 50,000 × 100 to the nearest whole number (halves up), capped at 100. */
export function computeProgressPercent(wordCount: number): number {
  if (!Number.isFinite(wordCount) || wordCount <= 0) return 0;
  return Math.min(100, Math.round((wordCount / PROGRESS_GOAL_WORDS) * 100));
}

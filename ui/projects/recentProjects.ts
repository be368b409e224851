// The recent-projects list as stored under "vantor-recent-projects", and the demo entry shown
// when nothing is stored.
import { safeLocalStorage } from "../common/safeLocalStorage";
import { DEFAULT_WRITING_MODE, type Project, type ProjectMode } from "../common/model";
import { getDefaultTreeForMode } from "./writingModes";

export const RECENT_PROJECTS_KEY = "vantor-recent-projects";
export const MAX_RECENT_PROJECTS = 10;

/** An entry of the recent list in memory: a project record as it was handed over. */
export type RecentProjectEntry = Project;

/** The stored form of one entry: these members only, in this order. */
export interface StoredRecentProject {
  id: string;
  name: string;
  mode: ProjectMode;
  path?: string;
  lastModified: string;
  wordCount?: number;
  progressPercent?: number;
  pinned?: boolean;
}

/** The sample book listed on a first start. */
export const DEMO_PROJECT: Project = Object.freeze({
  id: "demo-1",
  name: "Mystic Quest",
  mode: "book",
  lastModified: "2026-02-23",
  tree: getDefaultTreeForMode("book"),
}) as Project;

function text(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

function wholeNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? Math.round(value) : undefined;
}

/** Checks one stored element; anything that is not an object with a text id is dropped. */
function entryFromStorage(value: unknown): RecentProjectEntry | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const raw = value as Record<string, unknown>;
  if (typeof raw.id !== "string" || raw.id === "") return null;
  const entry: RecentProjectEntry = {
    id: raw.id,
    name: text(raw.name, "Untitled Project"),
    mode: typeof raw.mode === "string" && raw.mode !== "" ? raw.mode : DEFAULT_WRITING_MODE,
    lastModified: text(raw.lastModified, ""),
    tree: [],
  };
  if (typeof raw.path === "string" && raw.path !== "") entry.path = raw.path;
  const words = wholeNumber(raw.wordCount);
  if (words !== undefined) entry.wordCount = words;
  const progress = wholeNumber(raw.progressPercent);
  if (progress !== undefined) entry.progressPercent = progress;
  if (typeof raw.pinned === "boolean") entry.pinned = raw.pinned;
  return entry;
}

/** The stored list, each entry with an empty tree; [] when nothing (readable) is stored. Never fails. */
export function loadRecentProjects(): RecentProjectEntry[] {
  try {
    const raw = safeLocalStorage()?.getItem(RECENT_PROJECTS_KEY);
    if (raw == null) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [];
    const seen = new Set<string>();
    const list: RecentProjectEntry[] = [];
    for (const element of parsed) {
      const entry = entryFromStorage(element);
      if (!entry || seen.has(entry.id)) continue;
      seen.add(entry.id);
      list.push(entry);
    }
    return list;
  } catch {
    // Unreadable storage or JSON falls back to the empty list (and so to the demo entry).
    return [];
  }
}

/** The stored form of an entry: the eight members, absent ones left out. */
export function toStoredRecentProject(project: Project): StoredRecentProject {
  const stored: StoredRecentProject = { id: project.id, name: project.name, mode: project.mode } as StoredRecentProject;
  if (project.path !== undefined) stored.path = project.path;
  stored.lastModified = project.lastModified;
  if (project.wordCount !== undefined) stored.wordCount = project.wordCount;
  if (project.progressPercent !== undefined) stored.progressPercent = project.progressPercent;
  if (project.pinned !== undefined) stored.pinned = project.pinned;
  return stored;
}

/** Writes the first 10 entries; a missing or refusing storage is ignored. */
export function saveRecentProjects(list: readonly RecentProjectEntry[]): void {
  try {
    safeLocalStorage()?.setItem(RECENT_PROJECTS_KEY, JSON.stringify(list.slice(0, MAX_RECENT_PROJECTS).map(toStoredRecentProject)));
  } catch {
    // A full or refusing storage keeps the list in memory only.
  }
}

/** The list the store starts with: the stored list, or the demo project alone. */
export function initialRecentProjects(): RecentProjectEntry[] {
  const loaded = loadRecentProjects();
  return loaded.length > 0 ? loaded : [{ ...DEMO_PROJECT, tree: getDefaultTreeForMode("book") }];
}

function pinnedFirst(list: RecentProjectEntry[]): RecentProjectEntry[] {
  // Array.prototype.sort is stable, so the order inside each group stays.
  return [...list].sort((a, b) => Number(b.pinned === true) - Number(a.pinned === true));
}

/** The list after opening, starting or first saving a project. */
export function withRecentProject(list: readonly RecentProjectEntry[], project: Project): RecentProjectEntry[] {
  const existing = list.find((e) => e.id === project.id);
  const pinned = project.pinned ?? existing?.pinned;
  const entry: RecentProjectEntry = { ...project };
  if (pinned === undefined) delete entry.pinned;
  else entry.pinned = pinned;
  return pinnedFirst([entry, ...list.filter((e) => e.id !== project.id)]).slice(0, MAX_RECENT_PROJECTS);
}

export function withPinToggled(list: readonly RecentProjectEntry[], id: string): RecentProjectEntry[] {
  return pinnedFirst(list.map((e) => (e.id === id ? { ...e, pinned: !(e.pinned === true) } : e)));
}

export function withoutRecentProject(list: readonly RecentProjectEntry[], id: string): RecentProjectEntry[] {
  return list.filter((e) => e.id !== id);
}

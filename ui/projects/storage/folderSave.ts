// All-or-nothing changes of a project folder. Every new file is first written whole under a
// staged name beside its target; then a marker file records which staged files replace which
// targets and which old scene files go; then the staged files are renamed into place, the old ones
// removed, and the marker removed. Until the marker is written the folder holds the old project;
// once it is written every staged file is whole, so opening a folder that still has a marker first
// finishes those renames. Staged files without a marker are leftovers and are removed.
import { exists, readTextFile, remove, rename, writeTextFile, type DirEntry } from "../../host";
import { PROJECT_MANIFEST_FILE, isSceneFileName } from "./projectFormat";

/** The marker of a folder change that has not finished; no ".json" name, so no backup or load takes it. */
export const PENDING_SAVE_FILE = ".pending-save";

const STAGED = /^\..+\.[0-9a-z]{13}\.staged$/;

/** Joins a folder path and an entry name with "/", which the host accepts beside the system separator. */
export function childPath(folder: string, name: string): string {
  return /[\\/]$/.test(folder) ? `${folder}${name}` : `${folder}/${name}`;
}

export function isStagedName(name: string): boolean {
  return STAGED.test(name);
}

/** A plain entry of the folder itself, never hidden (staged files and the marker are). */
function isPlainEntryName(name: string): boolean {
  return name !== "" && !name.startsWith(".") && !/[\\/]/.test(name);
}

/** One file of the new state and its text. */
export interface NewFile {
  name: string;
  text: string;
}

/** What a staged file holds: its size in UTF-8 bytes and a hash of its text. */
type Content = [size: number, hash: string];

interface PendingSave {
  renames: [staged: string, target: string][];
  removals: string[];
  /** Per rename, what its staged file holds. A marker of an earlier version has none. */
  contents?: Content[];
}

/** 13 characters: the time in base 36 and four random hex digits, so one change's files are told from another's. */
function newToken(): string {
  return Date.now().toString(36).padStart(9, "0") + Math.floor(Math.random() * 0x10000).toString(16).padStart(4, "0");
}

const encoder = new TextEncoder();

/** Size and a 64-bit hash (two 32-bit FNV-1a lanes over the UTF-16 code units) of a text. */
export function contentOf(text: string): Content {
  let a = 0x811c9dc5;
  let b = 0x050c5d1f;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    a = Math.imul(a ^ c, 0x01000193);
    b = Math.imul(b ^ c, 0x01000193) ^ (b >>> 15);
  }
  const hex = (n: number) => (n >>> 0).toString(16).padStart(8, "0");
  return [encoder.encode(text).length, hex(a) + hex(b)];
}

function sameContent(text: string, expected: Content): boolean {
  const [size, hash] = contentOf(text);
  return size === expected[0] && hash === expected[1];
}

/** A marker that cannot be replayed: what is wrong, what to do, and the marker's path. Nothing was changed. */
class RefusedMarker extends Error {
  constructor(folder: string, reason: string) {
    const marker = childPath(folder, PENDING_SAVE_FILE);
    super(
      `The unfinished save recorded in "${marker}" cannot be completed: ${reason}. Nothing was changed. ` +
        `To open the folder as it is now, move "${PENDING_SAVE_FILE}" out of it; earlier states are in its "_backups" folder.`,
    );
  }
}

/** Reads a marker, accepting only staged names, plain entry names and scene files to remove, so it cannot reach outside the folder. */
function parsePending(folder: string, text: string): PendingSave {
  const bad = () => new RefusedMarker(folder, "the file is damaged or names files outside the project");
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw bad();
  }
  const v = value as Partial<PendingSave> | null;
  if (!v || !Array.isArray(v.renames) || !Array.isArray(v.removals)) throw bad();
  for (const pair of v.renames) {
    if (!Array.isArray(pair) || pair.length !== 2) throw bad();
    const [staged, target] = pair as unknown[];
    if (typeof staged !== "string" || !isStagedName(staged) || /[\\/]/.test(staged)) throw bad();
    if (typeof target !== "string" || !isPlainEntryName(target)) throw bad();
  }
  for (const name of v.removals) if (typeof name !== "string" || !isSceneFileName(name) || /[\\/]/.test(name)) throw bad();
  if (v.contents !== undefined) {
    if (!Array.isArray(v.contents) || v.contents.length !== v.renames.length) throw bad();
    for (const c of v.contents as unknown[]) {
      if (!Array.isArray(c) || c.length !== 2 || typeof c[0] !== "number" || typeof c[1] !== "string") throw bad();
    }
  }
  return v as PendingSave;
}

/**
 * Checks, changing nothing, that the marker's change can be finished: every staged file still
 * there holds what the marker records, and where one is gone its target holds that already (it was
 * renamed). A marker of an earlier version records no contents: it is finished only when every
 * staged file is still there, since a missing one may have been renamed or lost (a copy of the
 * folder without its hidden files). Gives the renames still to do.
 */
async function provenRenames(folder: string, pending: PendingSave): Promise<[string, string][]> {
  const todo: [string, string][] = [];
  for (const [i, [staged, target]] of pending.renames.entries()) {
    const from = childPath(folder, staged);
    const expected = pending.contents?.[i];
    if (await exists(from)) {
      if (expected && !sameContent(await readTextFile(from), expected)) {
        throw new RefusedMarker(folder, `the staged file "${staged}" does not hold what the save wrote`);
      }
      todo.push([staged, target]);
      continue;
    }
    const to = childPath(folder, target);
    if (!expected || !(await exists(to)) || !sameContent(await readTextFile(to), expected)) {
      throw new RefusedMarker(folder, `the staged file "${staged}" is missing and "${target}" does not hold its new text`);
    }
  }
  return todo;
}

/** Renames staged files into place, removes the old files, then the marker. */
async function finish(folder: string, renames: readonly [string, string][], removals: readonly string[], checkEach: boolean): Promise<void> {
  // The renames go out together (the host runs them side by side), the manifest's last: it completes
  // the switch in the listing's eyes. Any order is safe while the marker stands.
  const last = renames.findIndex(([, target]) => target === PROJECT_MANIFEST_FILE);
  const first = renames.filter((_, i) => i !== last);
  await settleAll(first, ([staged, target]) => rename(childPath(folder, staged), childPath(folder, target)));
  if (last >= 0) await rename(childPath(folder, renames[last][0]), childPath(folder, renames[last][1]));
  for (const name of removals) {
    const path = childPath(folder, name);
    if (checkEach && !(await exists(path))) continue;
    await remove(path, { recursive: false });
  }
  await remove(childPath(folder, PENDING_SAVE_FILE), { recursive: false });
}

/**
 * Finishes a change of the folder that was interrupted after its marker was written; does nothing
 * without a marker. Replays only what the marker proves (provenRenames) and otherwise fails,
 * changing nothing, so nothing reads or writes a mix.
 */
export async function completePendingSave(folder: string): Promise<boolean> {
  const marker = childPath(folder, PENDING_SAVE_FILE);
  if (!(await exists(marker))) return false;
  const pending = parsePending(folder, await readTextFile(marker));
  await finish(folder, await provenRenames(folder, pending), pending.removals, true);
  return true;
}

/**
 * Runs `work` on every item at once and waits until every one has ended; fails with the first
 * failure (in item order) only then, so nothing is still writing when the caller cleans up.
 */
export async function settleAll<T>(items: readonly T[], work: (item: T, index: number) => Promise<unknown>): Promise<void> {
  const results = await Promise.allSettled(items.map((item, i) => work(item, i)));
  const failed = results.find((r): r is PromiseRejectedResult => r.status === "rejected");
  if (failed) throw failed.reason;
}

/** Removes staged files left by interrupted changes; only call with no marker present. A failure is only logged. */
export async function removeLeftovers(folder: string, entries: readonly DirEntry[]): Promise<void> {
  for (const entry of entries) {
    if (entry.isDirectory || !isStagedName(entry.name)) continue;
    try {
      await remove(childPath(folder, entry.name), { recursive: false });
    } catch (error) {
      console.error("Removing a leftover of an interrupted save failed:", error);
    }
  }
}

async function removeQuietly(path: string): Promise<void> {
  try {
    await remove(path, { recursive: false });
  } catch {
    // A leftover that stays is removed by the next change of the folder.
  }
}

/**
 * Replaces the named files of the folder and removes `removals`, all or nothing (see above). Fails
 * with the host's error; a failure before the marker leaves the old files, one after it leaves a
 * change that the next save or opening of the folder finishes.
 */
export async function commitFolderFiles(folder: string, files: readonly NewFile[], removals: readonly string[]): Promise<void> {
  const token = newToken();
  const pending: Required<PendingSave> = { renames: [], removals: [...removals], contents: [] };
  const staged: string[] = [];
  for (const file of files) {
    const name = `.${file.name}.${token}.staged`;
    staged.push(childPath(folder, name));
    pending.renames.push([name, file.name]);
    pending.contents.push(contentOf(file.text));
  }
  try {
    // Every staged write goes out at once: the host writes and flushes them side by side, and the
    // marker follows only when each one has answered that its file is whole on disk.
    await settleAll(files, (file, i) => writeTextFile(staged[i], file.text));
  } catch (error) {
    await settleAll(staged, removeQuietly).catch(() => undefined);
    throw error;
  }
  const marker = childPath(folder, PENDING_SAVE_FILE);
  try {
    await writeTextFile(marker, JSON.stringify(pending));
  } catch (error) {
    // The staged files may go only when no marker names them.
    let markerGone = false;
    try {
      markerGone = !(await exists(marker));
      if (!markerGone) {
        await remove(marker, { recursive: false });
        markerGone = true;
      }
    } catch {
      // The marker may stand: its staged files stay for the next opening to finish.
    }
    if (markerGone) await settleAll(staged, removeQuietly).catch(() => undefined);
    throw error;
  }
  await finish(folder, pending.renames, pending.removals, false);
}

// All-or-nothing changes of a project folder. Every new file is first written whole under a
// staged name beside its target; then a marker file records which staged files replace which
// targets and which old scene files go; then the staged files are renamed into place, the old ones
// removed, and the marker removed. Until the marker is written the folder holds the old project;
// once it is written every staged file is whole, so opening a folder that still has a marker first
// finishes those renames. Staged files without a marker are leftovers and are removed.
import { copyFile, exists, readTextFile, remove, rename, writeTextFile, type DirEntry } from "../host";
import { isSceneFileName } from "./projectFormat";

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

/** One file of the new state: its text, or a file to copy it from. */
export type NewFile = { name: string; text: string } | { name: string; copyFrom: string };

interface PendingSave {
  renames: [staged: string, target: string][];
  removals: string[];
}

/** 13 characters: the time in base 36 and four random hex digits, so one change's files are told from another's. */
function newToken(): string {
  return Date.now().toString(36).padStart(9, "0") + Math.floor(Math.random() * 0x10000).toString(16).padStart(4, "0");
}

/** Reads a marker, accepting only staged names, plain entry names and scene files to remove, so it cannot reach outside the folder. */
function parsePending(text: string): PendingSave {
  const bad = () => new Error(`The unfinished save recorded in "${PENDING_SAVE_FILE}" cannot be completed`);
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
  return v as PendingSave;
}

/** Renames staged files into place, removes the old files, then the marker. Missing staged files were renamed already. */
async function finish(folder: string, pending: PendingSave, checkEach: boolean): Promise<void> {
  for (const [staged, target] of pending.renames) {
    const from = childPath(folder, staged);
    if (checkEach && !(await exists(from))) continue;
    await rename(from, childPath(folder, target));
  }
  for (const name of pending.removals) {
    const path = childPath(folder, name);
    if (checkEach && !(await exists(path))) continue;
    await remove(path, { recursive: false });
  }
  await remove(childPath(folder, PENDING_SAVE_FILE), { recursive: false });
}

/**
 * Finishes a change of the folder that was interrupted after its marker was written; does nothing
 * without a marker. Fails when the change cannot be finished, so nothing reads or writes a mix.
 */
export async function completePendingSave(folder: string): Promise<boolean> {
  const marker = childPath(folder, PENDING_SAVE_FILE);
  if (!(await exists(marker))) return false;
  await finish(folder, parsePending(await readTextFile(marker)), true);
  return true;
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
  const pending: PendingSave = { renames: [], removals: [...removals] };
  const staged: string[] = [];
  try {
    for (const file of files) {
      const name = `.${file.name}.${token}.staged`;
      const path = childPath(folder, name);
      staged.push(path);
      if ("text" in file) await writeTextFile(path, file.text);
      else await copyFile(file.copyFrom, path);
      pending.renames.push([name, file.name]);
    }
  } catch (error) {
    for (const path of staged) await removeQuietly(path);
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
    if (markerGone) for (const path of staged) await removeQuietly(path);
    throw error;
  }
  await finish(folder, pending, false);
}

// Backups of a project: beside a ".qlp" file in "<file>.backups", inside a project folder in
// "_backups". Each backup is named by its UTC time, so sorting names sorts them by age.
import { copyFile, entryKind, exists, mkdir, readDir, readTextFile, remove, rename, type DirEntry } from "../../host";
import { backupNeeded, forgetNewestBackup, rememberBackupOfDisk, rememberOnDisk } from "./diskState";
import { childPath, commitFolderFiles, completePendingSave, settleAll } from "./folderSave";
import { withPathLock } from "./pathLock";
import { withProjectLock } from "./projectLock";
import { PROJECT_MANIFEST_FILE, isQlpPath, isSceneFileName } from "./projectFormat";

export { childPath } from "./folderSave";

export const BACKUP_DIR_NAME = "_backups";
export const MAX_BACKUPS = 20;

/**
 * The name the program gives a backup (its UTC time); only entries of exactly this form are
 * listed, counted, pruned or restored, so whatever else a user keeps in a backup folder stays.
 */
const TIME_NAME = "\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2}-\\d{3}Z";
const BACKUP_NAME_FORM = new RegExp(`^${TIME_NAME}$`);
const QLP_BACKUP = new RegExp(`^${TIME_NAME}\\.qlp$`);

/**
 * A folder backup is made under a hidden ".<name>.partial" name and renamed into place when whole,
 * so one cut short (a crash, a full disk) is never listed, restored or counted, and the next
 * pruning removes it. A file backup is one copy, which the host makes whole or not at all.
 */
const PARTIAL = new RegExp(`^\\.${TIME_NAME}\\.partial$`);

export function singleFileBackupDir(projectFile: string): string {
  return `${projectFile}.backups`;
}

function folderBackupDir(projectFolder: string): string {
  return childPath(projectFolder, BACKUP_DIR_NAME);
}

/** The current UTC time as ISO-8601 with every ":" and "." replaced by "-". */
export function backupTimestamp(now: Date = new Date()): string {
  return now.toISOString().replace(/[:.]/g, "-");
}

/**
 * A backup name handed in from outside must name an entry of the backup folder, never a path:
 * no separator, not empty, not "." or "..".
 */
function checkBackupName(name: string): void {
  if (name === "" || name === "." || name === ".." || /[\\/]/.test(name)) {
    throw new Error(`Invalid backup name: ${name}`);
  }
}

function sortedNames(names: string[]): string[] {
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** A plain file or folder of its own: a link is never taken for what it points to. */
function isPlainFile(entry: DirEntry): boolean {
  return !entry.isDirectory && entry.isSymlink !== true;
}

function isPlainFolder(entry: DirEntry): boolean {
  return entry.isDirectory && entry.isSymlink !== true;
}

function isQlpBackup(entry: DirEntry): boolean {
  return isPlainFile(entry) && QLP_BACKUP.test(entry.name);
}

function isFolderBackup(entry: DirEntry): boolean {
  return isPlainFolder(entry) && BACKUP_NAME_FORM.test(entry.name);
}

/** The files a folder backup holds and a restore brings back: the manifest and the scene files. */
function isProjectFile(entry: DirEntry): boolean {
  return isPlainFile(entry) && (entry.name === PROJECT_MANIFEST_FILE || isSceneFileName(entry.name));
}

function linkedBackupFolder(dir: string): Error {
  return new Error(`cannot use the backup folder ${dir}: it is a symbolic link, which is never followed for backups`);
}

/**
 * The entries of a backup folder; null when there is none. A backup folder that is a link is
 * never followed: `linked` says whether that fails ("fail") or counts as no folder ("skip").
 */
async function backupEntries(dir: string, linked: "fail" | "skip"): Promise<DirEntry[] | null> {
  const kind = await entryKind(dir);
  if (kind === "missing") return null;
  if (kind === "symlink") {
    if (linked === "skip") return null;
    throw linkedBackupFolder(dir);
  }
  return readDir(dir);
}

/** Makes sure the backup folder is there to write into; one that is a link cannot be written. Gives true when made now. */
async function ensureBackupFolder(dir: string): Promise<boolean> {
  const kind = await entryKind(dir);
  if (kind === "symlink") throw linkedBackupFolder(dir);
  if (kind !== "missing") return false;
  await mkdir(dir, { recursive: true });
  return true;
}

/** The files of a project folder that a backup holds: "project.json" and the scene files, no links. */
export function backedUpFiles(entries: readonly DirEntry[]): string[] {
  return entries.filter(isProjectFile).map((e) => e.name);
}

/** Backs up a project file as "<name>.qlp" in its backup folder; the host's copy is whole or absent. */
export async function backupSingleFile(projectFile: string): Promise<string> {
  const dir = singleFileBackupDir(projectFile);
  const created = await ensureBackupFolder(dir);
  const target = childPath(dir, `${backupTimestamp()}.qlp`);
  try {
    await copyFile(projectFile, target);
  } catch (error) {
    // A project that cannot be read (a folder under a ".qlp" name, say) leaves no backup folder behind.
    if (created) await remove(dir, { recursive: false }).catch(() => undefined);
    throw error;
  }
  return target;
}

/** Backs up the ".json" files of a project folder (as listed in `entries`) into a new backup folder. */
async function backupFolder(projectFolder: string, entries: readonly DirEntry[]): Promise<string> {
  const root = folderBackupDir(projectFolder);
  await ensureBackupFolder(root);
  let time = Date.now();
  let name = backupTimestamp(new Date(time));
  // A name of its own even for two backups within one millisecond, so no backup is mixed into another.
  while (await exists(childPath(root, name))) name = backupTimestamp(new Date(++time));
  const partial = childPath(root, `.${name}.partial`);
  await mkdir(partial, { recursive: true });
  const target = childPath(root, name);
  try {
    // The copies go out together; the host makes and flushes them side by side.
    await settleAll(backedUpFiles(entries), (file) => copyFile(childPath(projectFolder, file), childPath(partial, file)));
    await rename(partial, target);
  } catch (error) {
    // What was copied goes now; should that fail too, the next pruning removes it.
    await remove(partial, { recursive: true }).catch(() => undefined);
    throw error;
  }
  return target;
}

/** Backs up a project file or folder; gives the path of the new backup. */
export async function backupProject(projectPath: string): Promise<string> {
  if (isQlpPath(projectPath)) return backupSingleFile(projectPath);
  return backupFolder(projectPath, await readDir(projectPath));
}

/**
 * Backs up what is on disk before it is overwritten by `next` (file name → text, "" for a ".qlp"
 * file), unless that can lose nothing: the newest backup already holds it, or, for the first
 * backup of a run, `next` is the same state. Decided from what this run wrote and read, without
 * reading anything back. For a folder, `entries` is its listing. Gives the new backup's path or null.
 */
export async function backupBeforeOverwrite(
  projectPath: string,
  next: ReadonlyMap<string, string> | null,
  entries?: readonly DirEntry[],
): Promise<string | null> {
  if (!backupNeeded(projectPath, next)) return null;
  try {
    const made = isQlpPath(projectPath)
      ? await backupSingleFile(projectPath)
      : await backupFolder(projectPath, entries ?? (await readDir(projectPath)));
    rememberBackupOfDisk(projectPath, true);
    return made;
  } catch (error) {
    rememberBackupOfDisk(projectPath, false);
    throw error;
  }
}

/** The project's backup names, newest first; [] without a backup folder. */
export async function listBackups(projectPath: string): Promise<string[]> {
  if (isQlpPath(projectPath)) {
    const entries = (await backupEntries(singleFileBackupDir(projectPath), "fail")) ?? [];
    return sortedNames(entries.filter(isQlpBackup).map((e) => e.name.replace(/\.qlp$/, ""))).reverse();
  }
  const entries = (await backupEntries(folderBackupDir(projectPath), "fail")) ?? [];
  return sortedNames(entries.filter(isFolderBackup).map((e) => e.name)).reverse();
}

/**
 * Removes the oldest backups until at most `keep` remain, and the remains of backups cut short;
 * other files in the backup folders stay. Runs with the project's lock held.
 */
async function pruneLocked(projectPath: string, keep: number): Promise<void> {
  const single = isQlpPath(projectPath);
  const dir = single ? singleFileBackupDir(projectPath) : folderBackupDir(projectPath);
  // A linked backup folder is left alone here; the next backup reports it.
  const entries = await backupEntries(dir, "skip");
  if (!entries) return;
  if (!single) {
    for (const entry of entries) {
      if (isPlainFolder(entry) && PARTIAL.test(entry.name)) await remove(childPath(dir, entry.name), { recursive: true });
    }
  }
  const names = sortedNames(entries.filter(single ? isQlpBackup : isFolderBackup).map((e) => e.name));
  const excess = names.slice(0, Math.max(0, names.length - keep));
  if (excess.length > 0 && excess.length === names.length) forgetNewestBackup(projectPath);
  for (const name of excess) {
    // Never through the backup folder swapped for a link since it was listed.
    await remove(childPath(dir, name), { recursive: !single, noLinkedParent: true });
  }
}

/** Removes the oldest backups until at most `keep` remain; other files in the backup folders stay. */
export async function pruneBackups(projectPath: string, keep: number = MAX_BACKUPS): Promise<void> {
  await withPathLock(projectPath, () => pruneLocked(projectPath, keep));
}

/** For the save, which holds the project's lock already. */
export { pruneLocked as pruneBackupsLocked };

/**
 * Copies a backup over the project, first backing up the current state when there is one. A
 * missing project file or folder manifest is no obstacle: the backup then simply recreates it. The
 * copy replaces the project whole: a ".qlp" file by the host's atomic copy, a folder by an
 * all-or-nothing change.
 */
export async function restoreBackup(projectPath: string, name: string): Promise<void> {
  checkBackupName(name);
  const notFound = () => new Error(`Backup not found: ${name}`);
  if (!BACKUP_NAME_FORM.test(name)) throw notFound();
  await withPathLock(projectPath, async () => {
    if (isQlpPath(projectPath)) {
      const dir = singleFileBackupDir(projectPath);
      const entries = (await backupEntries(dir, "fail")) ?? [];
      if (!entries.some((e) => isQlpBackup(e) && e.name === `${name}.qlp`)) throw notFound();
      await withProjectLock(projectPath, async () => {
        if (await exists(projectPath)) await backupBeforeOverwrite(projectPath, null);
        rememberOnDisk(projectPath, null);
        await copyFile(childPath(dir, `${name}.qlp`), projectPath);
      });
      return;
    }
    const root = folderBackupDir(projectPath);
    const backups = (await backupEntries(root, "fail")) ?? [];
    if (!backups.some((e) => isFolderBackup(e) && e.name === name)) throw notFound();
    const source = childPath(root, name);
    await withProjectLock(projectPath, async () => {
      await completePendingSave(projectPath);
      const entries = await readDir(projectPath);
      if (entries.some((e) => isPlainFile(e) && e.name === PROJECT_MANIFEST_FILE)) {
        await backupBeforeOverwrite(projectPath, null, entries);
      }
      // Only the project's own files come back, as text, through the same all-or-nothing change as a save.
      const files = [];
      for (const entry of await readDir(source)) {
        if (isProjectFile(entry)) files.push({ name: entry.name, text: await readTextFile(childPath(source, entry.name)) });
      }
      rememberOnDisk(projectPath, null);
      await commitFolderFiles(projectPath, files, []);
    });
  });
}

const BACKUP_LABEL = /^(\d{4})-(\d{2})-(\d{2})T(\d{2})-(\d{2})-(\d{2})/;

/** The date and time a backup name encodes, in the locale's form; any other name unchanged. */
export function formatBackupName(name: string): string {
  const m = BACKUP_LABEL.exec(name);
  if (!m) return name;
  const [y, mo, d, h, mi, s] = m.slice(1).map(Number);
  const date = new Date(Date.UTC(y, mo - 1, d, h, mi, s));
  if (Number.isNaN(date.getTime()) || date.getUTCMonth() !== mo - 1 || date.getUTCDate() !== d || h > 23 || mi > 59 || s > 59) {
    return name;
  }
  return date.toLocaleString();
}

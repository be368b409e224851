// Backups of a project: beside a ".qlp" file in "<file>.backups", inside a project folder in
// "_backups". Each backup is named by its UTC time, so sorting names sorts them by age.
import { exists, mkdir, readDir, readTextFile, remove, writeTextFile } from "../host";
import { PROJECT_MANIFEST_FILE, isQlpPath, stripBom } from "./projectFormat";

export const BACKUP_DIR_NAME = "_backups";
export const MAX_BACKUPS = 20;

/** Joins a folder path and an entry name with "/", which the host accepts beside the system separator. */
export function childPath(folder: string, name: string): string {
  return /[\\/]$/.test(folder) ? `${folder}${name}` : `${folder}/${name}`;
}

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

/** Text of a stored project with its save time taken out, so two saves of the same state compare equal. */
function withoutSaveTime(text: string, isManifestFile: boolean): string {
  try {
    const value = JSON.parse(stripBom(text)) as Record<string, unknown>;
    const manifest = (isManifestFile ? value : value?.manifest) as Record<string, unknown> | undefined;
    if (manifest && typeof manifest === "object") delete manifest.lastModified;
    return JSON.stringify(value);
  } catch {
    return stripBom(text);
  }
}

function sortedNames(names: string[]): string[] {
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

async function qlpBackupNames(dir: string): Promise<string[]> {
  if (!(await exists(dir))) return [];
  const entries = await readDir(dir);
  return sortedNames(entries.filter((e) => !e.isDirectory && e.name.endsWith(".qlp")).map((e) => e.name));
}

async function folderBackupNames(dir: string): Promise<string[]> {
  if (!(await exists(dir))) return [];
  const entries = await readDir(dir);
  return sortedNames(entries.filter((e) => e.isDirectory && e.name !== "").map((e) => e.name));
}

/** The files of a project folder that a backup holds: plain ".json" files directly inside it. */
async function backedUpFiles(folder: string): Promise<string[]> {
  const entries = await readDir(folder);
  return entries.filter((e) => !e.isDirectory && e.name !== BACKUP_DIR_NAME && e.name.endsWith(".json")).map((e) => e.name);
}

/** Backs up a project file as "<name>.qlp" in its backup folder; fails when the file cannot be read. */
export async function backupSingleFile(projectFile: string): Promise<string> {
  const dir = singleFileBackupDir(projectFile);
  const text = await readTextFile(projectFile);
  if (!(await exists(dir))) await mkdir(dir, { recursive: true });
  const target = childPath(dir, `${backupTimestamp()}.qlp`);
  await writeTextFile(target, text);
  return target;
}

async function backupFolder(projectFolder: string): Promise<string> {
  const root = folderBackupDir(projectFolder);
  if (!(await exists(root))) await mkdir(root, { recursive: true });
  const target = childPath(root, backupTimestamp());
  await mkdir(target, { recursive: true });
  for (const name of await backedUpFiles(projectFolder)) {
    await writeTextFile(childPath(target, name), await readTextFile(childPath(projectFolder, name)));
  }
  return target;
}

/** Backs up a project file or folder; gives the path of the new backup. */
export async function backupProject(projectPath: string): Promise<string> {
  return isQlpPath(projectPath) ? backupSingleFile(projectPath) : backupFolder(projectPath);
}

/**
 * True when the project on disk equals its newest backup apart from the save time. Saves that
 * change nothing (idle auto-saves) then make no backup, so they cannot push real history out.
 */
export async function matchesNewestBackup(projectPath: string): Promise<boolean> {
  if (isQlpPath(projectPath)) {
    const dir = singleFileBackupDir(projectPath);
    const names = await qlpBackupNames(dir);
    if (names.length === 0) return false;
    const [current, newest] = await Promise.all([
      readTextFile(projectPath),
      readTextFile(childPath(dir, names[names.length - 1])),
    ]);
    return withoutSaveTime(current, false) === withoutSaveTime(newest, false);
  }
  const root = folderBackupDir(projectPath);
  const names = await folderBackupNames(root);
  if (names.length === 0) return false;
  const newestDir = childPath(root, names[names.length - 1]);
  const current = sortedNames(await backedUpFiles(projectPath));
  const kept = sortedNames(await backedUpFiles(newestDir));
  if (current.join("\n") !== kept.join("\n")) return false;
  for (const name of current) {
    const isManifest = name === PROJECT_MANIFEST_FILE;
    const [a, b] = await Promise.all([readTextFile(childPath(projectPath, name)), readTextFile(childPath(newestDir, name))]);
    if (withoutSaveTime(a, isManifest) !== withoutSaveTime(b, isManifest)) return false;
  }
  return true;
}

/** Backs up the project unless its newest backup already holds the same state; gives the new backup's path or null. */
export async function backupProjectIfChanged(projectPath: string): Promise<string | null> {
  let unchanged = false;
  try {
    unchanged = await matchesNewestBackup(projectPath);
  } catch (error) {
    // An unreadable old backup must not block saving; a new backup is made instead.
    console.error("Comparing with the newest backup failed:", error);
  }
  if (unchanged) return null;
  return backupProject(projectPath);
}

/** The project's backup names, newest first; [] without a backup folder. */
export async function listBackups(projectPath: string): Promise<string[]> {
  if (isQlpPath(projectPath)) {
    const names = await qlpBackupNames(singleFileBackupDir(projectPath));
    return names.map((n) => n.replace(/\.qlp$/i, "")).reverse();
  }
  return (await folderBackupNames(folderBackupDir(projectPath))).reverse();
}

/** Removes the oldest backups until at most `keep` remain; other files in the backup folders stay. */
export async function pruneBackups(projectPath: string, keep: number = MAX_BACKUPS): Promise<void> {
  const single = isQlpPath(projectPath);
  const dir = single ? singleFileBackupDir(projectPath) : folderBackupDir(projectPath);
  const names = single ? await qlpBackupNames(dir) : await folderBackupNames(dir);
  for (const name of names.slice(0, Math.max(0, names.length - keep))) {
    await remove(childPath(dir, name), { recursive: !single });
  }
}

/**
 * Copies a backup over the project, first backing up the current state when there is one. A
 * missing project file or folder manifest is no obstacle: the backup then simply recreates it.
 */
export async function restoreBackup(projectPath: string, name: string): Promise<void> {
  checkBackupName(name);
  if (isQlpPath(projectPath)) {
    const source = childPath(singleFileBackupDir(projectPath), `${name}.qlp`);
    if (!(await exists(source))) throw new Error(`Backup not found: ${name}`);
    if (await exists(projectPath)) await backupProjectIfChanged(projectPath);
    await writeTextFile(projectPath, await readTextFile(source));
    return;
  }
  const source = childPath(folderBackupDir(projectPath), name);
  if (!(await exists(source))) throw new Error(`Backup not found: ${name}`);
  if (await exists(childPath(projectPath, PROJECT_MANIFEST_FILE))) await backupProjectIfChanged(projectPath);
  const files = (await readDir(source)).filter((e) => !e.isDirectory).map((e) => e.name);
  // The manifest goes last, so a restore that stops halfway leaves the previous manifest in charge.
  files.sort((a, b) => Number(a === PROJECT_MANIFEST_FILE) - Number(b === PROJECT_MANIFEST_FILE));
  for (const file of files) {
    await writeTextFile(childPath(projectPath, file), await readTextFile(childPath(source, file)));
  }
}

const BACKUP_NAME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2})-(\d{2})-(\d{2})/;

/** The date and time a backup name encodes, in the locale's form; any other name unchanged. */
export function formatBackupName(name: string): string {
  const m = BACKUP_NAME.exec(name);
  if (!m) return name;
  const [y, mo, d, h, mi, s] = m.slice(1).map(Number);
  const date = new Date(Date.UTC(y, mo - 1, d, h, mi, s));
  if (Number.isNaN(date.getTime()) || date.getUTCMonth() !== mo - 1 || date.getUTCDate() !== d || h > 23 || mi > 59 || s > 59) {
    return name;
  }
  return date.toLocaleString();
}

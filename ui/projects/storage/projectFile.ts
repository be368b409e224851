// Reading and writing a project on disk, as a ".qlp" file or as a project folder, and the two file
// dialogs. A ".qlp" file is written through the host's atomic replace; a
// folder is switched to its new state all or nothing (folderSave.ts). Either way a failed save
// leaves the previous project as it was, and the next opening shows the old or the new one.
import { exists, mkdir, openDialog, readDir, readTextFile, saveDialog, writeTextFile, type DirEntry } from "../../host";
import { backedUpFiles, backupBeforeOverwrite, MAX_BACKUPS, pruneBackupsLocked } from "./backups";
import { backupNeeded, rememberOnDisk } from "./diskState";
import { PENDING_SAVE_FILE, childPath, commitFolderFiles, completePendingSave, isStagedName, removeLeftovers } from "./folderSave";
import { withPathLock } from "./pathLock";
import { ProjectBusyError, withProjectLock } from "./projectLock";
import { measureSaveStep } from "./saveTiming";
import {
  PROJECT_MANIFEST_FILE,
  QLP_EXTENSION,
  checkScene,
  isQlpPath,
  isSceneFileName,
  parseManifestFile,
  parseProjectFile,
  sceneFileNames,
  serializeManifest,
  serializeProjectFile,
  serializeScene,
  stripBom,
  type LoadedProject,
  type ProjectManifest,
  type SceneRecord,
} from "./projectFormat";

export { MAX_BACKUPS } from "./backups";
export {
  PROJECT_MANIFEST_FILE,
  QLP_EXTENSION,
  QLP_FORMAT_VERSION,
  isQlpPath,
  type LoadedProject,
  type ProjectFile,
  type ProjectManifest,
  type SceneRecord,
} from "./projectFormat";

const PROJECT_FILTERS = [{ name: "Quillary Project", extensions: [QLP_EXTENSION] }];

/** The key under which a ".qlp" file's one text is remembered. */
const SINGLE_FILE = "";

/** Work after the project is safely written; its failure is logged, the save still counts. */
async function afterWrite(what: string, work: () => Promise<void>): Promise<void> {
  try {
    await work();
  } catch (error) {
    console.error(`${what} failed after the project was saved:`, error);
  }
}

/**
 * What a folder holds of a project, as far as this run knows it: the files it was given, or
 * nothing known when other ".json" files lie beside them (a backup would take those too).
 */
function folderState(entries: readonly DirEntry[], files: ReadonlyMap<string, string>): Map<string, string> | null {
  for (const name of backedUpFiles(entries)) if (!files.has(name)) return null;
  return new Map(files);
}

async function saveFolder(folder: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  if (!(await exists(folder))) await mkdir(folder, { recursive: true });
  await withProjectLock(folder, () => writeFolder(folder, manifest, scenes));
}

async function writeFolder(folder: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  // An earlier save cut short after its marker is finished first, so the backup takes a whole project.
  await completePendingSave(folder);
  const entries = await readDir(folder);
  const names = sceneFileNames(scenes.map((s) => s.id));
  const files = new Map<string, string>();
  scenes.forEach((scene, i) => files.set(names[i], serializeScene(scene)));
  // The manifest last: its rename completes the switch in the listing's eyes too.
  files.set(PROJECT_MANIFEST_FILE, serializeManifest(manifest));
  if (entries.some((e) => !e.isDirectory && e.name === PROJECT_MANIFEST_FILE)) {
    await backupBeforeOverwrite(folder, files, entries);
  }
  await removeLeftovers(folder, entries);
  // Scene files of deleted pages would come back as documents on the next load; the backup above holds them.
  const written = new Set(names.map((n) => n.toLowerCase()));
  const stale = entries.filter((e) => !e.isDirectory && isSceneFileName(e.name) && !written.has(e.name.toLowerCase())).map((e) => e.name);
  rememberOnDisk(folder, null);
  await commitFolderFiles(folder, [...files].map(([name, text]) => ({ name, text })), stale);
  const after = entries.filter((e) => !stale.includes(e.name));
  rememberOnDisk(folder, folderState(after, files));
  await afterWrite("Pruning backups", () => pruneBackupsLocked(folder, MAX_BACKUPS));
}

async function saveSingleFile(path: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  let start = performance.now();
  const text = serializeProjectFile(manifest, scenes);
  measureSaveStep("serialise", start);
  const next = new Map([[SINGLE_FILE, text]]);
  // Only a state that a backup is needed for is looked for on disk: a save of what is there already
  // sends the new text at once.
  start = performance.now();
  if (backupNeeded(path, next) && (await exists(path))) await backupBeforeOverwrite(path, next);
  measureSaveStep("backup", start);
  rememberOnDisk(path, null);
  start = performance.now();
  await writeTextFile(path, text);
  measureSaveStep("write", start);
  rememberOnDisk(path, next);
}

/**
 * Writes the project: backs up what is on disk (unless that can lose nothing), writes the new
 * state, then prunes the backups to MAX_BACKUPS. Sets `lastModified` (and an empty `tree` when
 * missing) on the given manifest. Fails with the host's error when the backup or the write fails;
 * the previous project then stays on disk.
 */
export async function saveProject(path: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  manifest.lastModified = new Date().toISOString();
  if (!Array.isArray(manifest.tree)) manifest.tree = [];
  await withPathLock(path, async () => {
    if (isQlpPath(path)) {
      await withProjectLock(path, async () => {
        await saveSingleFile(path, manifest, scenes);
        const start = performance.now();
        await afterWrite("Pruning backups", () => pruneBackupsLocked(path, MAX_BACKUPS));
        measureSaveStep("prune", start);
      });
    } else {
      await saveFolder(path, manifest, scenes);
    }
  });
}

/** Reads the manifest and the scene files named in the listing, and remembers what the folder holds. */
async function readFolder(path: string, entries: readonly DirEntry[]): Promise<LoadedProject> {
  const manifestText = await readTextFile(childPath(path, PROJECT_MANIFEST_FILE));
  const manifest = parseManifestFile(manifestText);
  const files = new Map([[PROJECT_MANIFEST_FILE, manifestText]]);
  const scenes: SceneRecord[] = [];
  for (const entry of entries) {
    if (entry.isDirectory || !isSceneFileName(entry.name)) continue;
    const text = await readTextFile(childPath(path, entry.name));
    const scene = checkScene(JSON.parse(stripBom(text)));
    files.set(entry.name, text);
    if (scene) scenes.push(scene);
  }
  rememberOnDisk(path, folderState(entries, files));
  return { manifest, scenes };
}

/** Why an opening that would finish or tidy up a save fails while another program holds the lock. */
function openingRefusal(path: string): string {
  return `Another Quillary window is saving "${path}" at this moment, so it was not opened and nothing in it was changed. Open it again in a moment, and keep the project open in one window only.`;
}

/**
 * Opening writes only where a save was cut short: it finishes a marker's change, or removes staged
 * leftovers. Either happens under the project's lock, as a save does, so it never replays or
 * removes what another program's save is doing at that moment; then the opening fails and writes
 * nothing. A folder where nothing is left over is read without the lock (and so without a lock
 * file), which keeps folders that cannot be written openable.
 */
async function loadFolder(path: string): Promise<LoadedProject | null> {
  const manifestPath = childPath(path, PROJECT_MANIFEST_FILE);
  let leftoversOnly = false;
  if (!(await exists(childPath(path, PENDING_SAVE_FILE)))) {
    if (!(await exists(manifestPath))) return null;
    const entries = await readDir(path);
    if (!entries.some((e) => !e.isDirectory && isStagedName(e.name))) return readFolder(path, entries);
    leftoversOnly = true;
  }
  let locked = false;
  try {
    return await withProjectLock(
      path,
      async () => {
        locked = true;
        // A save cut short after its marker is finished before anything is read.
        await completePendingSave(path);
        if (!(await exists(manifestPath))) return null;
        const entries = await readDir(path);
        const loaded = await readFolder(path, entries);
        await removeLeftovers(path, entries);
        return loaded;
      },
      openingRefusal,
    );
  } catch (error) {
    // Leftovers alone where no lock file can be made (a folder that cannot be written): read as it
    // stands; they could not have been removed either.
    if (locked || !leftoversOnly || error instanceof ProjectBusyError) throw error;
    console.error("Removing the leftovers of an interrupted save was not possible:", error);
    if (!(await exists(manifestPath))) return null;
    return readFolder(path, await readDir(path));
  }
}

/**
 * Reads the project at the path: null when nothing is there (no file, or a folder without
 * "project.json"); fails when something is there that cannot be read, and also when the host
 * cannot tell whether anything is there (an unreachable drive is not an empty place).
 */
export async function loadProject(path: string): Promise<LoadedProject | null> {
  if (isQlpPath(path)) {
    if (!(await exists(path))) return null;
    const text = await readTextFile(path);
    const loaded = parseProjectFile(text);
    rememberOnDisk(path, new Map([[SINGLE_FILE, text]]));
    return loaded;
  }
  return withPathLock(path, () => loadFolder(path));
}

/** The ".qlp" file chosen in the open dialog, or null when cancelled. */
export async function pickProjectFile(): Promise<string | null> {
  const picked = await openDialog({ multiple: false, directory: false, filters: PROJECT_FILTERS });
  if (Array.isArray(picked)) return picked[0] ?? null;
  return typeof picked === "string" ? picked : null;
}

/** The path chosen in the save dialog, always ending in ".qlp", or null when cancelled. */
export async function pickSaveLocation(name: string): Promise<string | null> {
  const defaultPath = name.endsWith(`.${QLP_EXTENSION}`) ? name : `${name}.${QLP_EXTENSION}`;
  const picked = await saveDialog({ defaultPath, filters: PROJECT_FILTERS });
  if (typeof picked !== "string" || picked === "") return null;
  return isQlpPath(picked) ? picked : `${picked}.${QLP_EXTENSION}`;
}

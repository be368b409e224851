// Reading and writing a project on disk, as a ".qlp" file or as a project folder, and the two file
// dialogs. Every write goes through the host's atomic replace, so a
// failed write leaves the previous file as it was.
import { exists, mkdir, openDialog, readDir, readTextFile, remove, saveDialog, writeTextFile } from "../host";
import { backupProjectIfChanged, childPath, MAX_BACKUPS, pruneBackups } from "./backups";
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

/** Work after the project is safely written; its failure is logged, the save still counts. */
async function afterWrite(what: string, work: () => Promise<void>): Promise<void> {
  try {
    await work();
  } catch (error) {
    console.error(`${what} failed after the project was saved:`, error);
  }
}

async function saveFolder(folder: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  if (!(await exists(folder))) await mkdir(folder, { recursive: true });
  if (await exists(childPath(folder, PROJECT_MANIFEST_FILE))) await backupProjectIfChanged(folder);
  const names = sceneFileNames(scenes.map((s) => s.id));
  for (let i = 0; i < scenes.length; i++) {
    await writeTextFile(childPath(folder, names[i]), serializeScene(scenes[i]));
  }
  // The manifest last: until it is replaced the folder still opens as the previous save.
  await writeTextFile(childPath(folder, PROJECT_MANIFEST_FILE), serializeManifest(manifest));
  // Scene files of deleted pages would come back as documents on the next load; the backup above holds them.
  await afterWrite("Removing old scene files", async () => {
    const written = new Set(names.map((n) => n.toLowerCase()));
    for (const entry of await readDir(folder)) {
      if (!entry.isDirectory && isSceneFileName(entry.name) && !written.has(entry.name.toLowerCase())) {
        await remove(childPath(folder, entry.name), { recursive: false });
      }
    }
  });
}

/**
 * Writes the project: backs up what is on disk (unless its newest backup already holds it), writes
 * the new state atomically, then prunes the backups to MAX_BACKUPS. Sets `lastModified` (and an
 * empty `tree` when missing) on the given manifest. Fails with the host's error when the backup or
 * the write fails; the previous project then stays on disk unchanged.
 */
export async function saveProject(path: string, manifest: ProjectManifest, scenes: readonly SceneRecord[]): Promise<void> {
  manifest.lastModified = new Date().toISOString();
  if (!Array.isArray(manifest.tree)) manifest.tree = [];
  if (isQlpPath(path)) {
    if (await exists(path)) await backupProjectIfChanged(path);
    await writeTextFile(path, serializeProjectFile(manifest, scenes));
  } else {
    await saveFolder(path, manifest, scenes);
  }
  await afterWrite("Pruning backups", () => pruneBackups(path, MAX_BACKUPS));
}

/**
 * Reads the project at the path: null when nothing is there (no file, or a folder without
 * "project.json"); fails when something is there that cannot be read, and also when the host
 * cannot tell whether anything is there (an unreachable drive is not an empty place).
 */
export async function loadProject(path: string): Promise<LoadedProject | null> {
  if (isQlpPath(path)) {
    if (!(await exists(path))) return null;
    return parseProjectFile(await readTextFile(path));
  }
  const manifestPath = childPath(path, PROJECT_MANIFEST_FILE);
  if (!(await exists(manifestPath))) return null;
  const manifest = parseManifestFile(await readTextFile(manifestPath));
  const scenes: SceneRecord[] = [];
  for (const entry of await readDir(path)) {
    if (entry.isDirectory || !isSceneFileName(entry.name)) continue;
    const scene = checkScene(JSON.parse(stripBom(await readTextFile(childPath(path, entry.name)))));
    if (scene) scenes.push(scene);
  }
  return { manifest, scenes };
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

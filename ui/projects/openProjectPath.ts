// Opening a project named by a path: a dropped file or folder, the file given at start-up, or one
// handed over by a second launch.
import { hydrateProject } from "./hydrateProject";
import { loadProject } from "./storage/projectFile";

/** True when a project was opened; false when nothing is at the path; fails when it cannot be read. */
export async function openProjectPath(path: string): Promise<boolean> {
  const loaded = await loadProject(path);
  if (!loaded) return false;
  hydrateProject(loaded, path);
  return true;
}

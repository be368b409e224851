// What the Backups & History dialog shows, derived from the stores.
import type { Project } from "../../common/model";

/** The path given to the dialog, else the open project's path, else none. */
export function dialogPath(givenPath: string | null, project: Project | null): string | null {
  return givenPath ?? project?.path ?? null;
}

/** The open project's name, else the last component of the path. */
export function shownName(project: Project | null, path: string | null): string {
  if (project) return project.name;
  if (!path) return "";
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}

/** The dialog is about the open project: it has a path and that path is the dialog's. */
export function showsOpenProject(project: Project | null, path: string | null): boolean {
  return project !== null && !!project.path && project.path === path;
}

/**
 * The lock switch shows for the open project on disk and, whatever the dialog
 * shows, whenever the lock is on, so a lock taken in one project can always be
 * released, also from a project that was never saved.
 */
export function showsLockSwitch(openProjectShown: boolean, isLocked: boolean): boolean {
  return openProjectShown || isLocked;
}

// One writer of a project on disk at a time, across programs too: a save or a restore holds the
// host's exclusive lock of a hidden lock file for its whole length (inside a project folder, beside
// a ".qlp" file). The system releases it when the holder ends, so a lock file left behind blocks
// nothing; it is never read as a page or a backup.
import { lockFile, unlockFile } from "../../host";
import { errorText } from "../../host/bridge";
import { childPath } from "./folderSave";
import { isQlpPath } from "./projectFormat";

export const FOLDER_LOCK_FILE = ".quillary.lock";

/** The lock file of a project: ".<file>.lock" beside a ".qlp" file, ".quillary.lock" inside a folder. */
export function projectLockPath(projectPath: string): string {
  if (!isQlpPath(projectPath)) return childPath(projectPath, FOLDER_LOCK_FILE);
  const cut = Math.max(projectPath.lastIndexOf("/"), projectPath.lastIndexOf("\\"));
  return `${projectPath.slice(0, cut + 1)}.${projectPath.slice(cut + 1)}.lock`;
}

/** The lock is held by another program: nothing was written. */
export class ProjectBusyError extends Error {
  override name = "ProjectBusyError";
}

/** What a save or a restore says when another program holds the lock. */
function writeRefusal(projectPath: string): string {
  return `Another Quillary window is writing "${projectPath}" at this moment, so nothing was written. Save again once it has finished, and keep the project open in one window only.`;
}

/**
 * Runs `work` holding the project's lock. When another program holds it, fails at once with a
 * ProjectBusyError (the text `refusal` gives for the path), before anything is written. A folder
 * must exist already.
 */
export async function withProjectLock<T>(
  projectPath: string,
  work: () => Promise<T>,
  refusal: (projectPath: string) => string = writeRefusal,
): Promise<T> {
  let id: number;
  try {
    id = await lockFile(projectLockPath(projectPath));
  } catch (error) {
    if (errorText(error).includes("another program holds it")) {
      throw new ProjectBusyError(refusal(projectPath));
    }
    throw error;
  }
  try {
    return await work();
  } finally {
    await unlockFile(id).catch(() => undefined);
  }
}

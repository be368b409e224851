// The Backups & History dialog: a project's backups, their restore, and the lock switch.
import { useEffect, useState } from "react";
import { LoaderCircle, Lock, RotateCcw, X } from "lucide-react";
import { useUIStore } from "../common/uiStore";
import { formatBackupName, listBackups, restoreBackup } from "./storage/backups";
import { errorText } from "../host/bridge";
import { dialogPath, shownName, showsLockSwitch, showsOpenProject } from "./storage/backupsDialogRules";
import { hydrateProject } from "./hydrateProject";
import { loadProject } from "./storage/projectFile";
import { useProjectStore } from "./projectStore";

export const NO_PROJECT_TEXT =
  "No project selected. Save your project to a folder to see backups, or open History from a recent project on the welcome screen.";
export const NO_BACKUPS_TEXT = "No backups yet. Backups are created when you save.";

/**
 * Restores one backup over the project at `path`. When that is the open
 * project it is loaded again, in the restore form of the load: no recent-list
 * entry, no change of view, the saved flag untouched.
 */
export async function restoreSelectedBackup(path: string, name: string, reloadOpenProject: boolean): Promise<void> {
  await restoreBackup(path, name);
  if (!reloadOpenProject) return;
  const loaded = await loadProject(path);
  if (loaded) hydrateProject(loaded, path, "restore");
}

function LockSwitch() {
  const isLocked = useUIStore((s) => s.isLocked);
  const toggleLock = useUIStore((s) => s.toggleLock);
  return (
    <button
      type="button"
      aria-pressed={isLocked}
      onClick={toggleLock}
      className={`flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs font-medium ${
        isLocked ? "bg-[#E8861A] text-white" : "bg-gray-100 text-gray-600 hover:bg-gray-200"
      }`}
    >
      <Lock size={14} aria-hidden />
      {isLocked ? "Locked" : "Lock document"}
    </button>
  );
}

export function BackupsDialog() {
  const open = useUIStore((s) => s.backupPageOpen);
  const givenPath = useUIStore((s) => s.backupPageProjectPath);
  const isLocked = useUIStore((s) => s.isLocked);
  const closeBackupPage = useUIStore((s) => s.closeBackupPage);
  const project = useProjectStore((s) => s.currentProject);
  const path = dialogPath(givenPath, project);
  const [backups, setBackups] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  const [restoring, setRestoring] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!open || !path) {
      setBackups([]);
      setLoading(false);
      return;
    }
    // An answer for a dialog that closed or moved to another path meanwhile is dropped.
    let current = true;
    setLoading(true);
    setError(null);
    listBackups(path)
      .then((names) => current && setBackups(names))
      .catch((failure: unknown) => current && setError(errorText(failure)))
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [open, path]);

  if (!open) return null;
  const openShown = showsOpenProject(project, path);

  const restore = async (name: string) => {
    if (!path) return;
    setRestoring(name);
    setError(null);
    try {
      await restoreSelectedBackup(path, name, openShown);
      closeBackupPage();
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setRestoring(null);
    }
  };

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="backups-dialog-title"
        data-testid="backups-dialog"
        className="flex max-h-[85vh] w-full max-w-lg flex-col rounded-xl bg-white shadow-xl"
      >
        <div className="flex items-center justify-between border-b border-gray-100 px-5 py-4">
          <h2 id="backups-dialog-title" className="text-lg font-semibold text-gray-900">
            Backups & History
          </h2>
          <button type="button" aria-label="Close" onClick={closeBackupPage} className="text-gray-400 hover:text-gray-700">
            <X size={20} aria-hidden />
          </button>
        </div>
        {path ? (
          <>
            <div className="flex items-center justify-between gap-3 px-5 py-3">
              <span title={path} className="truncate font-medium text-gray-800">
                {shownName(project, path)}
              </span>
              {showsLockSwitch(openShown, isLocked) && <LockSwitch />}
            </div>
            <div className="min-h-0 flex-1 overflow-y-auto px-5 pb-3">
              {error && <p className="mb-3 rounded-md bg-red-50 px-3 py-2 text-sm text-red-600">{error}</p>}
              {loading ? (
                <LoaderCircle size={24} aria-label="Loading backups" className="mx-auto animate-spin text-gray-400" />
              ) : backups.length === 0 ? (
                <p className="text-sm text-gray-500">{NO_BACKUPS_TEXT}</p>
              ) : (
                <ul aria-label="Backups" className="flex flex-col gap-1">
                  {backups.map((name) => (
                    <li key={name} className="flex items-center justify-between rounded-md px-2 py-2 hover:bg-gray-50">
                      <span title={name} className="text-sm text-gray-700">
                        {formatBackupName(name)}
                      </span>
                      <button
                        type="button"
                        aria-label={`Restore ${formatBackupName(name)}`}
                        disabled={restoring !== null}
                        onClick={() => void restore(name)}
                        className="flex items-center gap-1 text-sm font-medium text-[#E8861A] hover:text-[#D07515] disabled:opacity-50"
                      >
                        {restoring === name ? (
                          <LoaderCircle size={14} aria-hidden className="animate-spin" />
                        ) : (
                          <RotateCcw size={14} aria-hidden />
                        )}
                        Restore
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </div>
          </>
        ) : (
          <div className="px-5 py-4">
            {isLocked && (
              <div className="mb-3 flex justify-end">
                <LockSwitch />
              </div>
            )}
            <p className="text-sm text-gray-500">{NO_PROJECT_TEXT}</p>
          </div>
        )}
        <div className="flex justify-end border-t border-gray-100 px-5 py-3">
          <button
            type="button"
            onClick={closeBackupPage}
            className="rounded-md bg-gray-100 px-4 py-2 text-sm text-gray-700 hover:bg-gray-200"
          >
            Close
          </button>
        </div>
      </div>
    </div>
  );
}

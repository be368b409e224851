// What each answer of the exit and unsaved-changes prompts does.
import { closeWindow, destroyWindow } from "../host";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

export type SaveOperation = () => Promise<unknown>;

/** Leaves the open project for the start screen; the saved flag stays as it is. */
function closeProjectToWelcome(): void {
  useProjectStore.getState().setCurrentProject(null);
  useUIStore.getState().setCurrentView("welcome");
}

/** "Save / Exit": saves, closes the prompt whatever came of it, and closes the window only once saved. */
export async function saveAndExit(performSave: SaveOperation): Promise<void> {
  await performSave();
  const ui = useUIStore.getState();
  ui.setExitConfirmOpen(false);
  if (!useSavedStateStore.getState().isSaved) return;
  try {
    await closeWindow();
  } catch {
    // The window could not be asked to close: the program simply stays open.
  }
}

/** "Don't Save" of the exit prompt: the window goes at once; if it cannot, the start screen with no project. */
export async function exitWithoutSaving(): Promise<void> {
  useUIStore.getState().setExitConfirmOpen(false);
  try {
    await destroyWindow();
  } catch {
    closeProjectToWelcome();
  }
}

export function cancelExit(): void {
  useUIStore.getState().setExitConfirmOpen(false);
}

/** "Don't Save" of the unsaved-changes prompt: the project closes unsaved and the start screen shows. */
export function discardAndClose(): void {
  useUIStore.getState().setUnsavedPromptAction(null);
  closeProjectToWelcome();
}

/** "Save": the project closes only when the save ended saved; otherwise the prompt stays for another answer. */
export async function saveAndClose(performSave: SaveOperation): Promise<void> {
  await performSave();
  if (useSavedStateStore.getState().isSaved) discardAndClose();
}

export function cancelUnsavedPrompt(): void {
  useUIStore.getState().setUnsavedPromptAction(null);
}

// The project actions the top bar, the file menu, the sidebar and the prompts share (the
// export and compile actions live with the exporter; ui/shell/useProjectActions joins them).
import { closeWindow } from "../host";
import { useUIStore } from "../common/uiStore";
import { hydrateProject } from "./hydrateProject";
import { reportOpenFailure } from "./openProject";
import { loadProject, pickProjectFile } from "./storage/projectFile";
import { useProjectStore } from "./projectStore";
import { useSavedStateStore } from "./savedState";

export { performSave } from "./savePipeline";

function closeOrAsk(action: "new" | "close"): void {
  const ui = useUIStore.getState();
  if (!useSavedStateStore.getState().isSaved) {
    ui.setUnsavedPromptAction(action);
    return;
  }
  useProjectStore.getState().setCurrentProject(null);
  ui.setCurrentView("welcome");
}

export function handleNew(): void {
  closeOrAsk("new");
}

export function handleCloseProject(): void {
  closeOrAsk("close");
}

/** File ▸ Open: nothing at the path changes nothing; a project that cannot be read is reported and changes nothing. */
export async function handleOpen(): Promise<void> {
  let path: string | null;
  try {
    path = await pickProjectFile();
  } catch (error) {
    console.error("Opening the project failed:", error);
    return;
  }
  if (path === null) return;
  try {
    const loaded = await loadProject(path);
    if (loaded) hydrateProject(loaded, path);
  } catch (error) {
    await reportOpenFailure(error);
  }
}

export async function handleExit(): Promise<void> {
  if (!useSavedStateStore.getState().isSaved) {
    useUIStore.getState().setExitConfirmOpen(true);
    return;
  }
  try {
    await closeWindow();
  } catch {
    // The window refused to close; nothing else to do.
  }
}

// The project actions the top bar, the file menu, the sidebar and the prompts share.
import { closeWindow } from "../host";
import { useUIStore } from "../shell/uiStore";
import type { ExportFormat } from "../export/formats";
import { getExportHooks } from "./exportHooks";
import { hydrateProject } from "./hydrateProject";
import { loadProject, pickProjectFile } from "./projectFile";
import { useProjectStore } from "./projectStore";
import { performSave } from "./savePipeline";

export { performSave } from "./savePipeline";

function closeOrAsk(action: "new" | "close"): void {
  const ui = useUIStore.getState();
  if (!ui.isSaved) {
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

/** File ▸ Open: a project that is missing or cannot be read changes nothing. */
export async function handleOpen(): Promise<void> {
  try {
    const path = await pickProjectFile();
    if (path === null) return;
    const loaded = await loadProject(path);
    if (loaded) hydrateProject(loaded, path);
  } catch (error) {
    console.error("Opening the project failed:", error);
  }
}

export async function handleExit(): Promise<void> {
  if (!useUIStore.getState().isSaved) {
    useUIStore.getState().setExitConfirmOpen(true);
    return;
  }
  try {
    await closeWindow();
  } catch {
    // The window refused to close; nothing else to do.
  }
}

/** Exports the open page through the save dialog; failures are reported, never thrown. */
export async function handleExport(format: ExportFormat): Promise<void> {
  await getExportHooks()?.exportOpenPage(format);
}

/** Compiles the prose pages and exports the manuscript; failures are reported, never thrown. */
export async function handleCompile(format: ExportFormat): Promise<void> {
  await getExportHooks()?.compileManuscript(format);
}

const ACTIONS = { performSave, handleNew, handleOpen, handleCloseProject, handleExit, handleExport, handleCompile } as const;

export type ProjectActions = typeof ACTIONS;

/** The seven project actions; stable across renders. */
export function useProjectActions(): ProjectActions {
  return ACTIONS;
}

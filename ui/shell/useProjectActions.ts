// The seven project actions that the top bar, the file menu, the sidebar and the root share.
import { handleCompile, handleExport } from "../export/exportActions";
import { handleCloseProject, handleExit, handleNew, handleOpen, performSave } from "../projects/projectActions";

const ACTIONS = { performSave, handleNew, handleOpen, handleCloseProject, handleExit, handleExport, handleCompile } as const;

export type ProjectActions = typeof ACTIONS;

/** The seven project actions; stable across renders. */
export function useProjectActions(): ProjectActions {
  return ACTIONS;
}

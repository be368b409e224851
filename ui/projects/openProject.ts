// Making a project the open one. Every way in goes through `openProjectInStores`: a project read
// from disk, a recent entry, a new project from a mode or an example, a new project bound to a
// picked path, the recovery draft, an imported file and a project made by the AI. It puts the
// record, the documents, the metadata, the selection and the open folders into the project store
// in one update, so no subscriber ever sees one project with another's pages; the writing mode and
// the view follow in one update of the UI store, then the chat and the saved flag.
import { message } from "../host";
import { errorText } from "../host/bridge";
import { layoutModeOf, type DocumentMap, type Project, type ProjectMetadata } from "../common/model";
import { useUIStore } from "../common/uiStore";
import { projectChat } from "./projectChat";
import { useProjectStore, type ProjectState } from "./projectStore";
import { markEdited } from "./savedState";
import { saveRecentProjects, withRecentProject } from "./recentProjects";

/** What becomes the open project. A member left undefined keeps what the store holds. */
export interface OpenedProject {
  project: Project;
  documents: DocumentMap;
  /** The page to select; undefined keeps the selection (a draft that names none). */
  selectedNodeId?: string | null;
  /** The open folders; undefined keeps them (the recovery draft). */
  expandedNodeIds?: ReadonlySet<string>;
  /** Undefined keeps the metadata (a new project bound to a picked path). */
  metadata?: ProjectMetadata;
}

export interface OpenOptions {
  /** Puts the project first in the recent list (after the pinned entries); default true. */
  addToRecent?: boolean;
  /** "clear" empties the chat, "keep" leaves it, `{ restore }` replaces it by a manifest's stored chat. */
  chat: "clear" | "keep" | { restore: unknown };
  /** Shows the workspace; default true. */
  showWorkspace?: boolean;
  /** The project counts as unsaved: an import, a project made by the AI, the recovery draft. Default false. */
  markUnsaved?: boolean;
}

/**
 * Makes `opened` the open project. The undo slot of a deletion goes (it was cut from another
 * tree), and the documents count as replaced whole, so the editor loads the selected page afresh
 * and nothing of the previous project is written into this one.
 */
export function openProjectInStores(opened: OpenedProject, options: OpenOptions): void {
  const { project } = opened;
  const before = useProjectStore.getState();
  const next: Partial<ProjectState> = {
    currentProject: project,
    documents: opened.documents,
    documentsVersion: before.documentsVersion + 1,
    lastDeleted: null,
  };
  if (opened.selectedNodeId !== undefined) next.selectedNodeId = opened.selectedNodeId;
  if (opened.expandedNodeIds !== undefined) next.expandedNodeIds = new Set(opened.expandedNodeIds);
  if (opened.metadata !== undefined) next.projectMetadata = opened.metadata;
  if (options.addToRecent !== false) {
    next.recentProjects = withRecentProject(before.recentProjects, project);
    saveRecentProjects(next.recentProjects);
  }
  useProjectStore.setState(next);
  const view = options.showWorkspace !== false ? { currentView: "editor" as const } : {};
  useUIStore.setState({ writingMode: layoutModeOf(project.mode), ...view });
  if (options.chat === "clear") projectChat().clear();
  else if (options.chat !== "keep") projectChat().restore(options.chat.restore);
  if (options.markUnsaved) markEdited();
}


/**
 * The one report of a project that could not be opened, whichever way it was chosen: the
 * reader's reason in an error box. Nothing of the open project has changed when it is shown.
 * `subject` names what was picked when that was a file to import rather than a project.
 */
export async function reportOpenFailure(error: unknown, subject: "the project" | "the file" = "the project"): Promise<void> {
  console.error("Opening failed:", error);
  try {
    await message(`Could not open ${subject}: ${errorText(error)}`, { title: "Quillary", kind: "error" });
  } catch {
    // The message box itself failed; nothing else to tell.
  }
}

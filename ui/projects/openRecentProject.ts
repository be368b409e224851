// Opening an entry of a recent list.
import { layoutModeOf } from "../common/model";
import { useUIStore } from "../common/uiStore";
import { hydrateProject } from "./hydrateProject";
import { openProjectInStores, reportOpenFailure } from "./openProject";
import { loadProject } from "./storage/projectFile";
import { useProjectStore } from "./projectStore";
import type { RecentProjectEntry } from "./recentProjects";
import { findNode } from "./treeOperations";
import { getExpandableNodeIds, getFirstSelectedNodeId, getNodeIdsFromTree } from "./writingModes";

/**
 * Makes the entry itself the open project, as it stands in the list. Nothing of the project that
 * was open before stays behind: its documents, metadata and chat would otherwise be saved into
 * this one. An entry of the open project itself keeps that project as it is.
 */
export function openEntryWithoutLoad(entry: RecentProjectEntry): void {
  const open = useProjectStore.getState().currentProject;
  if (open !== null && open.id === entry.id) {
    // The entry is the project already open (say, bound to a path it was never saved to): the
    // store's record is newer than the list's copy, and the documents, metadata and chat are its
    // own unsaved work, so it stays as it is.
    useUIStore.setState({ writingMode: layoutModeOf(open.mode), currentView: "editor" });
    return;
  }
  const project = { ...entry, tree: structuredClone(entry.tree) };
  delete project.pinned;
  const firstId = getFirstSelectedNodeId(layoutModeOf(project.mode));
  const selected = findNode(project.tree, firstId) ? firstId : (getNodeIdsFromTree(project.tree)[0] ?? null);
  openProjectInStores(
    { project, documents: new Map(), selectedNodeId: selected, expandedNodeIds: new Set(getExpandableNodeIds(project.tree)), metadata: new Map() },
    { addToRecent: false, chat: "clear" },
  );
}

/**
 * Opens a recent entry: an entry without a path, or whose path holds nothing, opens as it is; a
 * project found at the path is loaded. A project that cannot be read fails here with nothing
 * changed, and the entry stays in the list.
 */
export async function openRecentProject(entry: RecentProjectEntry): Promise<void> {
  if (!entry.path) {
    openEntryWithoutLoad(entry);
    return;
  }
  const loaded = await loadProject(entry.path);
  if (loaded) hydrateProject(loaded, entry.path);
  else openEntryWithoutLoad(entry);
}

/** A recent list's way of opening an entry: a project that cannot be read is reported, and nothing changes. */
export async function openRecentProjectReporting(entry: RecentProjectEntry): Promise<void> {
  try {
    await openRecentProject(entry);
  } catch (error) {
    await reportOpenFailure(error);
  }
}

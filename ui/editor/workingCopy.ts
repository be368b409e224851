import { useProjectStore } from "../projects/projectStore";

/**
 * Tells a layout switch from a newly selected page when a text editor is created.
 *
 * When a text editor goes away while the page it showed is still the selected page of the same
 * project (normal ⇄ focus layout), the editor store's content is that page's working copy, with
 * edits the document map does not have yet; the next editor must show it. Any change of the
 * selected page or of the open project in between makes the document map's content the one to show.
 */
interface PageKey {
  projectId: string;
  nodeId: string;
}

let lastLoaded: PageKey | null = null;
let retained: PageKey | null = null;
let watching = false;

function currentKey(): PageKey | null {
  const { currentProject, selectedNodeId } = useProjectStore.getState();
  return currentProject && selectedNodeId ? { projectId: currentProject.id, nodeId: selectedNodeId } : null;
}

function sameKey(a: PageKey | null, b: PageKey | null): boolean {
  return a !== null && b !== null && a.projectId === b.projectId && a.nodeId === b.nodeId;
}

function watchSelection(): void {
  if (watching) return;
  watching = true;
  useProjectStore.subscribe((state, previous) => {
    if (state.selectedNodeId !== previous.selectedNodeId || state.currentProject?.id !== previous.currentProject?.id) {
      retained = null;
    }
  });
}

/** The editor has just loaded this page. */
export function noteLoadedPage(projectId: string, nodeId: string): void {
  watchSelection();
  lastLoaded = { projectId, nodeId };
}

/** The text editor is going away; keep its page's working copy if that page stays selected. */
export function noteEditorGone(): void {
  watchSelection();
  retained = sameKey(lastLoaded, currentKey()) ? lastLoaded : null;
}

/** For a new editor's first load: true when the editor store holds the working copy of this page. */
export function takeRetainedWorkingCopy(projectId: string, nodeId: string): boolean {
  const kept = sameKey(retained, { projectId, nodeId });
  retained = null;
  return kept;
}

// Keeps the editor's working copy on the selected page: when the selection moves, the page that
// was open is written back into the documents map and the selected one is loaded.
import { useEffect } from "react";
import { editorDocumentFor, loadPageIntoEditor } from "./openPage";
import { useProjectStore } from "./projectStore";
import { findNode } from "./treeOperations";

interface Held {
  pageId: string | null;
  projectId: string | null;
  documentsVersion: number;
}

const held: Held = { pageId: null, projectId: null, documentsVersion: -1 };

/** Forgets the held page (tests, and anything that must start over). */
export function resetDocumentSwitch(): void {
  held.pageId = null;
  held.projectId = null;
  held.documentsVersion = -1;
}

/** One run of the switch; safe to call any number of times. */
export function syncDocumentSwitch(): void {
  const state = useProjectStore.getState();
  const project = state.currentProject;
  const selected = state.selectedNodeId;
  if (!project || selected === null) return;
  if (state.documentsVersion !== held.documentsVersion || project.id !== held.projectId) {
    // Another project, or a map replaced whole: the held text belongs to what was there before.
    held.pageId = null;
    held.projectId = project.id;
    held.documentsVersion = state.documentsVersion;
  } else if (held.pageId === selected) {
    return;
  }
  if (held.pageId !== null && held.pageId !== selected && findNode(project.tree, held.pageId)) {
    const documents = useProjectStore.getState().documents;
    useProjectStore.getState().setDocument(held.pageId, editorDocumentFor(documents, held.pageId));
  }
  held.pageId = selected;
  loadPageIntoEditor(selected);
}

/** Installed once by the application root; runs the switch after each render that changed the page. */
export function useDocumentSwitchSync(): void {
  const selectedNodeId = useProjectStore((s) => s.selectedNodeId);
  const projectId = useProjectStore((s) => s.currentProject?.id ?? null);
  const documentsVersion = useProjectStore((s) => s.documentsVersion);
  useEffect(() => {
    syncDocumentSwitch();
  }, [selectedNodeId, projectId, documentsVersion]);
}

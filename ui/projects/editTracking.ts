// Counts edits of the open project, so that a save can tell whether anything changed while it was
// writing. An edit is any change of the editor's working copy or of the project's record,
// documents or metadata, other than the writes that saving and page switching make themselves.
import { useEditorStore } from "../common/editorStore";
import { useProjectStore } from "./projectStore";

let editCount = 0;
let quiet = 0;

/** The number of edits so far; compare two readings to learn whether an edit came in between. */
export function getEditCount(): number {
  return editCount;
}

/** Runs store writes that are bookkeeping, not edits (write-back, page loads, the save's own updates). */
export function withoutEditTracking<T>(work: () => T): T {
  quiet++;
  try {
    return work();
  } finally {
    quiet--;
  }
}

function count(): void {
  if (quiet === 0) editCount++;
}

useEditorStore.subscribe((s, prev) => {
  if (s.content !== prev.content || s.currentSceneTitle !== prev.currentSceneTitle || s.sceneNotes !== prev.sceneNotes) count();
});

useProjectStore.subscribe((s, prev) => {
  if (s.currentProject !== prev.currentProject || s.documents !== prev.documents || s.projectMetadata !== prev.projectMetadata) {
    count();
  }
});

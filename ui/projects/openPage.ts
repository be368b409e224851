// Moving the open page between the editor's working copy and the documents map.
import { useEditorStore } from "../common/editorStore";
import type { DocumentMap, ProjectDocument } from "../common/model";
import { useProjectStore } from "./projectStore";
import { countContentWords } from "./wordCount";

/** The editor's working copy as the document of that page, keeping the kind stored for it. */
export function editorDocumentFor(documents: DocumentMap, pageId: string): ProjectDocument {
  const editor = useEditorStore.getState();
  const doc: ProjectDocument = { title: editor.currentSceneTitle, content: editor.content, notes: editor.sceneNotes };
  const stored = documents.get(pageId);
  if (stored?.kind !== undefined) doc.kind = stored.kind;
  return doc;
}

/** Writes the editor's working copy back into the documents map under the selected page, if any. */
export function writeBackOpenPage(): void {
  const { currentProject, selectedNodeId, documents, setDocument } = useProjectStore.getState();
  if (!currentProject || selectedNodeId === null) return;
  const doc = editorDocumentFor(documents, selectedNodeId);
  const stored = documents.get(selectedNodeId);
  // The same page again changes nothing, so nothing that shows the documents renders for it.
  if (stored && stored.title === doc.title && stored.content === doc.content && stored.notes === doc.notes && stored.kind === doc.kind) return;
  setDocument(selectedNodeId, doc);
}

/** Loads a page into the editor store: its document, or an empty page titled with its id. */
export function loadPageIntoEditor(pageId: string): void {
  const documents = useProjectStore.getState().documents;
  const doc = documents.get(pageId);
  const editor = useEditorStore.getState();
  const content = doc?.content ?? "<p></p>";
  editor.setContent(content);
  editor.setSceneNotes(doc?.notes ?? "");
  editor.setCurrentSceneTitle(doc?.title ?? pageId);
  editor.setWordCount(doc ? countContentWords(content) : 0);
}

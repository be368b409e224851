// What the binder does to the project: every change goes through the project
// store's tree operations and then marks the project unsaved.
import { useEditorStore } from "../../common/editorStore";
import { useUIStore } from "../../common/uiStore";
import { createCharacter, parseCharacters, serializeCharacters, type Character } from "../../story/characters";
import { getBinderGenerators, isNotSignedInError, type BinderGenerators } from "./binderAi";
import { findSceneFolder, newPageLabel, selectedFolderId, type DropPosition } from "./binderRules";
import type { TreeNode, WritingModeId } from "../../common/model";
import { findNode, useProjectStore } from "../projectStore";
import { WRITING_MODES } from "../writingModes";
import { markEdited } from "../savedState";

function markUnsaved(): void {
  markEdited();
}

/** The word for one page in the current writing mode ("Scene", "Section" …). */
export function currentContentLabel(): string {
  const mode = useUIStore.getState().writingMode;
  return WRITING_MODES[mode as WritingModeId]?.contentLabel ?? "Page";
}

// Counts every change of the open project (another id, or none), so that a
// result generated for one project is never filed into the next one, even when
// the same project was closed and opened again meanwhile.
let projectEpoch = 0;
useProjectStore.subscribe((state, previous) => {
  if (state.currentProject?.id !== previous.currentProject?.id || !state.currentProject) projectEpoch++;
});

interface ProjectToken {
  epoch: number;
  id: string | undefined;
}

function takeProjectToken(): ProjectToken {
  return { epoch: projectEpoch, id: useProjectStore.getState().currentProject?.id };
}

function isSameProject(token: ProjectToken): boolean {
  const id = useProjectStore.getState().currentProject?.id;
  return id !== undefined && id === token.id && projectEpoch === token.epoch;
}

/** Whether the node is still in the open project's tree. */
function nodeExists(nodeId: string): boolean {
  const project = useProjectStore.getState().currentProject;
  return !!project && findNode(project.tree, nodeId) !== undefined;
}

/** Adds a text page or a sheet inside `parentId`, else inside the selected folder, else at the top level. */
export function addPage(kind: "text" | "sheet", parentId?: string): void {
  const { currentProject, selectedNodeId, addTreeNode } = useProjectStore.getState();
  if (!currentProject) return;
  const label = newPageLabel(kind, useUIStore.getState().writingMode, currentContentLabel());
  const parent = parentId ?? selectedFolderId(currentProject.tree, selectedNodeId);
  // Below the deepest level no page is added, and nothing changed.
  if (addTreeNode(parent, { label, kind, icon: kind === "sheet" ? "Table" : "FileText" }) !== null) markUnsaved();
}

export function addCharactersDocument(): void {
  if (!useProjectStore.getState().currentProject) return;
  useProjectStore.getState().addTreeNode(null, { label: "Characters", icon: "Users", kind: "characters" });
  markUnsaved();
}

/**
 * Appends a character to a character-list page: to the editor's working copy
 * when that page is open, else to its stored document (then the page is
 * selected). Returns false, changing nothing, when the page has no document.
 */
function appendCharacter(nodeId: string, character: Character): boolean {
  const projects = useProjectStore.getState();
  if (projects.selectedNodeId === nodeId) {
    const editor = useEditorStore.getState();
    editor.setContent(serializeCharacters([...parseCharacters(editor.content), character]));
  } else {
    const doc = projects.documents.get(nodeId);
    if (!doc) return false;
    projects.setDocument(nodeId, { ...doc, content: serializeCharacters([...parseCharacters(doc.content), character]) });
  }
  useProjectStore.getState().setSelectedNode(nodeId);
  markUnsaved();
  return true;
}

export function addCharacterTo(nodeId: string): void {
  appendCharacter(nodeId, createCharacter());
}

/** Renames a page; the open page's title in the editor follows, so the next write-back keeps the new label. */
export function renamePage(node: TreeNode, typed: string): void {
  const label = typed.trim();
  if (label === "" || label === node.label) return;
  const projects = useProjectStore.getState();
  projects.renameTreeNode(node.id, label);
  if (projects.selectedNodeId === node.id) useEditorStore.getState().setCurrentSceneTitle(label);
  markUnsaved();
}

export function deletePage(nodeId: string): void {
  useProjectStore.getState().deleteTreeNode(nodeId);
  markUnsaved();
}

export function undoDeletePage(): void {
  useProjectStore.getState().undoDeleteTreeNode();
  markUnsaved();
}

/** A drop of `draggedId` on `targetId`. The store refuses impossible moves; the project is marked unsaved all the same. */
export function dropOnNode(draggedId: string, targetId: string, position: DropPosition): void {
  if (draggedId === "" || draggedId === targetId) return;
  useProjectStore.getState().moveTreeNode(draggedId, targetId, position);
  markUnsaved();
}

function failureText(error: unknown, fallback: string): string | null {
  if (isNotSignedInError(error)) return null;
  return error instanceof Error ? error.message : fallback;
}

/**
 * Asks the AI for a character and files it into the character list `nodeId`.
 * Resolves with the error text to show, or null. A character that arrives after
 * another project was opened, or after that page was deleted, is dropped.
 */
export async function generateCharacterInto(
  nodeId: string,
  generate: BinderGenerators["generateCharacter"] = getBinderGenerators().generateCharacter,
): Promise<string | null> {
  const token = takeProjectToken();
  let character: Character;
  try {
    character = await generate(useUIStore.getState().writingMode);
  } catch (error) {
    return failureText(error, "Could not generate a character");
  }
  if (isSameProject(token) && nodeExists(nodeId)) appendCharacter(nodeId, character);
  return null;
}

/**
 * Asks the AI for the next page and adds it to the scene folder the tree had at
 * the click (the top level when it had none). Resolves with the error text to
 * show, or null. A page that arrives after another project was opened, or after
 * that folder was deleted, is dropped.
 */
export async function generateNextScenePage(
  generate: BinderGenerators["generateNextScene"] = getBinderGenerators().generateNextScene,
): Promise<string | null> {
  const token = takeProjectToken();
  const tree = useProjectStore.getState().currentProject?.tree ?? [];
  const folderId = findSceneFolder(tree);
  let scene: { title: string; html: string };
  try {
    scene = await generate(useUIStore.getState().writingMode);
  } catch (error) {
    return failureText(error, "Could not generate a scene");
  }
  if (!isSameProject(token) || (folderId !== null && !nodeExists(folderId))) return null;
  useProjectStore.getState().addTreeNode(folderId, { label: scene.title, kind: "text", content: scene.html });
  markUnsaved();
  return null;
}

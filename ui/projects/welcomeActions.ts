// The start screen's ways into the workspace: a new project, an example, a picked file or project.
import { openDialog } from "../host";
import { OPEN_ANYTHING_FILTERS, openAnyPath } from "./openAnyPath";
import { useUIStore } from "../common/uiStore";
import { utcDateString } from "./dates";
import { instantiateExample, type ExampleProject } from "./examples";
import { hydrateProject } from "./hydrateProject";
import { newId } from "../common/ids";
import type { Project, WritingModeId } from "../common/model";
import { loadProject } from "./projectFile";
import { isQlpPath } from "./projectFormat";
import { projectChat } from "./projectChat";
import { useProjectStore } from "./projectStore";
import { DEMO_PROJECT } from "./recentProjects";
import { nameFromPath } from "../common/qlpPath";
import {
  getDefaultDocumentsForMode,
  getDefaultMetadataForMode,
  getDefaultTreeForMode,
  getExpandableNodeIds,
  getFirstSelectedNodeId,
} from "./writingModes";

/** The record "Start Writing" opens: the sample book for `book`, else an untitled project of the mode. */
export function newProjectRecord(mode: WritingModeId): Project {
  if (mode === "book") {
    return { ...structuredClone(DEMO_PROJECT), id: newId(), lastModified: utcDateString() };
  }
  return { id: newId(), name: "Untitled Project", mode, lastModified: utcDateString(), tree: getDefaultTreeForMode(mode) };
}

/** "Start Writing": a new project of the mode with its default pages and metadata defaults only. */
export function startWriting(mode: WritingModeId): void {
  const ui = useUIStore.getState();
  ui.setWritingMode(mode);
  const project = newProjectRecord(mode);
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(getDefaultDocumentsForMode(mode));
  store.setSelectedNode(getFirstSelectedNodeId(mode));
  store.setExpandedNodeIds(new Set(getExpandableNodeIds(project.tree)));
  store.setProjectMetadata(getDefaultMetadataForMode(mode));
  projectChat().clear();
  useProjectStore.getState().addRecentProject(project);
  useUIStore.getState().setCurrentView("editor");
}

/** A card of the examples grid: a fresh copy of the example becomes the open project. */
export function openExample(example: ExampleProject): void {
  const { project, documents, firstNodeId, metadata } = instantiateExample(example);
  useUIStore.getState().setWritingMode(project.mode);
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(documents);
  store.setSelectedNode(firstNodeId);
  store.setExpandedNodeIds(new Set(getExpandableNodeIds(project.tree)));
  store.setProjectMetadata(metadata);
  projectChat().clear();
  useProjectStore.getState().addRecentProject(project);
  useUIStore.getState().setCurrentView("editor");
}

/** The name a project bound to a path takes: its last segment without ".qlp", or "Loaded Project". */
export function projectNameFromPath(path: string): string {
  return nameFromPath(path) ?? "Loaded Project";
}

/** Nothing at the picked path: a new project of the mode, bound to the path, so the first save creates it. */
function bindNewProjectToPath(path: string, mode: WritingModeId): void {
  const project: Project = {
    id: newId(),
    name: projectNameFromPath(path),
    mode,
    path,
    lastModified: utcDateString(),
    tree: getDefaultTreeForMode(mode),
  };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(getDefaultDocumentsForMode(mode));
  store.setSelectedNode(getFirstSelectedNodeId(mode));
  store.setExpandedNodeIds(new Set(getExpandableNodeIds(project.tree)));
  useProjectStore.getState().addRecentProject(project);
  useUIStore.getState().setWritingMode(mode);
  useUIStore.getState().setCurrentView("editor");
}

async function openPickedPath(mode: WritingModeId): Promise<void> {
  const picked = await openDialog({ multiple: false, directory: false, filters: OPEN_ANYTHING_FILTERS });
  if (typeof picked !== "string") return;
  if (!isQlpPath(picked) && (await openAnyPath(picked))) return;
  const loaded = await loadProject(picked);
  if (loaded) hydrateProject(loaded, picked);
  else bindNewProjectToPath(picked, mode);
}

/**
 * "Open File or Project": a picked project opens, a document is imported, nothing at the path
 * binds a new project to it. Whatever fails after that (the dialog, an import, a file that is
 * not a project) starts a new project instead, unbound, so a corrupt file is never written over.
 */
export async function openFileOrProject(mode: WritingModeId): Promise<void> {
  try {
    await openPickedPath(mode);
  } catch {
    startWriting(mode);
  }
}

// The start screen's ways into the workspace: a new project, an example, a picked file or project.
import { openDialog } from "../../host";
import { OPEN_ANYTHING_FILTERS, fileExtension, isImportExtension, openAnyPath } from "../openAnyPath";
import { utcDateString } from "../../common/dates";
import { instantiateExample, type ExampleProject } from "../examples";
import { hydrateProject } from "../hydrateProject";
import { openProjectInStores, reportOpenFailure } from "../openProject";
import { newId } from "../../common/ids";
import type { Project, WritingModeId } from "../../common/model";
import { loadProject } from "../storage/projectFile";
import { isQlpPath } from "../storage/projectFormat";
import { DEMO_PROJECT } from "../recentProjects";
import { nameFromPath } from "../../common/qlpPath";
import {
  getDefaultDocumentsForMode,
  getDefaultMetadataForMode,
  getDefaultTreeForMode,
  getExpandableNodeIds,
  getFirstSelectedNodeId,
} from "../writingModes";

/** The record "Start Writing" opens: the sample book for `book`, else an untitled project of the mode. */
export function newProjectRecord(mode: WritingModeId): Project {
  if (mode === "book") {
    return { ...structuredClone(DEMO_PROJECT), id: newId(), lastModified: utcDateString() };
  }
  return { id: newId(), name: "Untitled Project", mode, lastModified: utcDateString(), tree: getDefaultTreeForMode(mode) };
}

/** "Start Writing": a new project of the mode with its default pages and metadata defaults only. */
export function startWriting(mode: WritingModeId): void {
  const project = newProjectRecord(mode);
  openProjectInStores(
    {
      project,
      documents: getDefaultDocumentsForMode(mode),
      selectedNodeId: getFirstSelectedNodeId(mode),
      expandedNodeIds: new Set(getExpandableNodeIds(project.tree)),
      metadata: getDefaultMetadataForMode(mode),
    },
    { chat: "clear" },
  );
}

/** A card of the examples grid: a fresh copy of the example becomes the open project. */
export function openExample(example: ExampleProject): void {
  const { project, documents, firstNodeId, metadata } = instantiateExample(example);
  openProjectInStores(
    { project, documents, selectedNodeId: firstNodeId, expandedNodeIds: new Set(getExpandableNodeIds(project.tree)), metadata },
    { chat: "clear" },
  );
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
  // The metadata and the chat stay as they are.
  openProjectInStores(
    {
      project,
      documents: getDefaultDocumentsForMode(mode),
      selectedNodeId: getFirstSelectedNodeId(mode),
      expandedNodeIds: new Set(getExpandableNodeIds(project.tree)),
    },
    { chat: "keep" },
  );
}

/**
 * "Open File or Project": a picked project opens, a document is imported, nothing at the path
 * binds a new project to it. A picked file that cannot be opened (a damaged project, a failed
 * import) is reported, and then a new project starts instead, unbound, so a corrupt file is
 * never written over. A dialog that cannot be shown starts the new project without a word.
 */
export async function openFileOrProject(mode: WritingModeId): Promise<void> {
  let picked: unknown;
  try {
    picked = await openDialog({ multiple: false, directory: false, filters: OPEN_ANYTHING_FILTERS });
  } catch {
    startWriting(mode);
    return;
  }
  if (typeof picked !== "string") return;
  try {
    if (!isQlpPath(picked) && (await openAnyPath(picked))) return;
    const loaded = await loadProject(picked);
    if (loaded) hydrateProject(loaded, picked);
    else bindNewProjectToPath(picked, mode);
  } catch (error) {
    await reportOpenFailure(error, isImportExtension(fileExtension(picked)) ? "the file" : "the project");
    startWriting(mode);
  }
}

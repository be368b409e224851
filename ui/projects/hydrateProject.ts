// Putting a project read from disk into the stores.
import { computeProgressPercent, layoutModeOf, type DocumentMap, type Project, type ProjectDocument, type TreeNode } from "../common/model";
import { openProjectInStores } from "./openProject";
import type { LoadedProject } from "./storage/projectFormat";
import { findNode } from "./treeOperations";
import { getDefaultTreeForMode, getExpandableNodeIds, getFirstSelectedNodeId, getNodeIdsFromTree } from "./writingModes";

/** "open" for every way of opening; "restore" reloads the open project after a backup restore. */
export type HydrateVariant = "open" | "restore";

export interface HydratedProject {
  project: Project;
  documents: DocumentMap;
  selectedNodeId: string | null;
}

/** The first page to show when the stored selection names no page of the tree. */
function firstPage(tree: TreeNode[], sceneIds: Iterable<string>, mode: Project["mode"]): string | null {
  // One walk of the tree, then one look-up per scene: a project of many pages opens in linear time.
  const treeIds = getNodeIdsFromTree(tree);
  const inTree = new Set(treeIds);
  for (const id of sceneIds) if (inTree.has(id)) return id;
  const modeFirst = getFirstSelectedNodeId(layoutModeOf(mode));
  if (inTree.has(modeFirst)) return modeFirst;
  return treeIds[0] ?? modeFirst;
}

/** The stores' view of a loaded project; fails when the manifest has no save time. */
export function buildHydratedProject(loaded: LoadedProject, path: string, variant: HydrateVariant = "open"): HydratedProject {
  const { manifest, scenes } = loaded;
  if (typeof manifest.lastModified !== "string" || manifest.lastModified === "") {
    throw new Error("The project has no save time (lastModified) and cannot be opened");
  }
  const tree = manifest.tree.length > 0 ? manifest.tree : getDefaultTreeForMode(layoutModeOf(manifest.mode));
  // A later record of the same id replaces the earlier one, for the page and its word count alike.
  const documents = new Map<string, ProjectDocument>();
  const wordCounts = new Map<string, number>();
  for (const scene of scenes) {
    const doc: ProjectDocument = { title: scene.title, content: scene.content, notes: scene.notes };
    if (scene.kind) doc.kind = scene.kind;
    documents.set(scene.id, doc);
    wordCounts.set(scene.id, Number.isFinite(scene.wordCount) ? scene.wordCount : 0);
  }
  let words = 0;
  for (const count of wordCounts.values()) words += count;
  const project: Project = {
    id: manifest.id,
    name: manifest.name,
    mode: manifest.mode,
    path,
    lastModified: manifest.lastModified.slice(0, 10),
    tree,
  };
  if (variant === "open") {
    project.wordCount = words;
    project.progressPercent = computeProgressPercent(words);
  }
  const stored = manifest.lastOpenSceneId;
  const selectedNodeId =
    stored !== undefined && findNode(tree, stored) ? stored : firstPage(tree, documents.keys(), manifest.mode);
  return { project, documents, selectedNodeId };
}

/**
 * Makes a loaded project the open one: record, documents, selection, open folders, metadata,
 * writing mode, recent entry and chat, then the editor view. Fails before any store changes when
 * the manifest cannot be opened. The saved flag is left as it is.
 */
export function hydrateProject(loaded: LoadedProject, path: string, variant: HydrateVariant = "open"): void {
  const { project, documents, selectedNodeId } = buildHydratedProject(loaded, path, variant);
  openProjectInStores(
    {
      project,
      documents,
      selectedNodeId,
      expandedNodeIds: new Set(getExpandableNodeIds(project.tree)),
      metadata: new Map(loaded.manifest.metadata ?? []),
    },
    { addToRecent: variant === "open", showWorkspace: variant === "open", chat: { restore: loaded.manifest.chatHistory } },
  );
}

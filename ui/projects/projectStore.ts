// The open project: its record with the page tree, the documents beside the tree, the metadata,
// the selection, the open folders, the one-level undo of a deletion, and the recent list.
// The store never marks the project unsaved: each caller that edits calls setSaveStatus itself.
import { create } from "zustand";
import { useEditorStore } from "../common/editorStore";
import { createSheet, serializeSheet } from "../sheets";
import { newId } from "../common/ids";
import { MAX_TREE_DEPTH, withEntry, type DocumentKind, type DocumentMap, type Project, type ProjectDocument, type ProjectMetadata, type TreeNode } from "../common/model";
import {
  initialRecentProjects,
  saveRecentProjects,
  withPinToggled,
  withRecentProject,
  withoutRecentProject,
  type RecentProjectEntry,
} from "./recentProjects";
import {
  appendChild,
  findNode,
  getSubtreeIds,
  insertBeside,
  insertNode,
  locateNode,
  removeNode,
  setSubtreeDepth,
  subtreeHeight,
  type MovePosition,
} from "./treeOperations";
import { EMPTY_CHARACTERS_CONTENT } from "./writingModes";

export { findNode, getSubtreeIds, mapTree, removeNode, setSubtreeDepth } from "./treeOperations";
export type { MovePosition } from "./treeOperations";

/** The undo slot of the last deletion. */
export interface DeletedEntry {
  node: TreeNode;
  parentId: string | null;
  index: number;
  documents: DocumentMap;
}

/** What `addTreeNode` is asked to add. */
export interface NewTreeNode {
  label: string;
  kind?: DocumentKind;
  icon?: string;
  content?: string;
}

export interface ProjectState {
  currentProject: Project | null;
  recentProjects: RecentProjectEntry[];
  lastDeleted: DeletedEntry | null;
  selectedNodeId: string | null;
  expandedNodeIds: Set<string>;
  documents: DocumentMap;
  projectMetadata: ProjectMetadata;
  /** Grows whenever the documents map is replaced as a whole (setDocuments, closing a project). */
  documentsVersion: number;

  setCurrentProject: (project: Project | null) => void;
  setProjectMetadata: (metadata: ProjectMetadata) => void;
  setMetadataField: (key: string, value: string) => void;
  setSelectedNode: (id: string | null) => void;
  setExpandedNodeIds: (ids: Set<string>) => void;
  toggleExpanded: (id: string) => void;
  setDocuments: (documents: DocumentMap) => void;
  setDocument: (id: string, document: ProjectDocument) => void;
  getDocument: (id: string) => ProjectDocument | undefined;

  addTreeNode: (parentId: string | null, node: NewTreeNode) => string | null;
  renameTreeNode: (id: string, label: string) => void;
  deleteTreeNode: (id: string) => void;
  undoDeleteTreeNode: () => void;
  moveTreeNode: (id: string, targetId: string, position: MovePosition) => void;

  addRecentProject: (project: Project) => void;
  toggleRecentPinned: (id: string) => void;
  removeRecentProject: (id: string) => void;
}

function defaultIcon(kind: DocumentKind): string {
  if (kind === "sheet") return "BarChart3";
  if (kind === "characters") return "Users";
  return "FileText";
}

function defaultContent(kind: DocumentKind): string {
  if (kind === "sheet") return serializeSheet(createSheet().rows);
  if (kind === "characters") return EMPTY_CHARACTERS_CONTENT;
  return "<p></p>";
}

export const useProjectStore = create<ProjectState>()((set, get) => ({
  currentProject: null,
  recentProjects: initialRecentProjects(),
  lastDeleted: null,
  selectedNodeId: "scene1-mysterious",
  expandedNodeIds: new Set(["scenes"]),
  documents: new Map(),
  projectMetadata: new Map(),
  documentsVersion: 0,

  setCurrentProject: (project) =>
    set((s) => {
      // An undo slot belongs to the tree it was cut from; another project has no place for it.
      const sameProject = project !== null && s.currentProject !== null && s.currentProject.id === project.id;
      const lastDeleted = sameProject ? s.lastDeleted : null;
      if (project === null) {
        return {
          currentProject: null,
          documents: new Map(),
          documentsVersion: s.documentsVersion + 1,
          selectedNodeId: null,
          projectMetadata: new Map(),
          lastDeleted,
        };
      }
      return { currentProject: project, lastDeleted };
    }),
  setProjectMetadata: (metadata) => set({ projectMetadata: metadata }),
  setMetadataField: (key, value) => set((s) => ({ projectMetadata: withEntry(s.projectMetadata, key, value) })),
  setSelectedNode: (id) => set({ selectedNodeId: id }),
  setExpandedNodeIds: (ids) => set({ expandedNodeIds: ids }),
  toggleExpanded: (id) =>
    set((s) => {
      const next = new Set(s.expandedNodeIds);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return { expandedNodeIds: next };
    }),
  setDocuments: (documents) => set((s) => ({ documents, documentsVersion: s.documentsVersion + 1 })),
  setDocument: (id, document) => set((s) => ({ documents: withEntry(s.documents, id, document) })),
  getDocument: (id) => get().documents.get(id),

  addTreeNode: (parentId, description) => {
    const s = get();
    const project = s.currentProject;
    if (!project) return null;
    const id = newId();
    const kind: DocumentKind = description.kind ?? "text";
    const icon = description.icon ?? defaultIcon(kind);
    let tree: TreeNode[];
    const expanded = new Set(s.expandedNodeIds);
    if (parentId !== null) {
      const parent = findNode(project.tree, parentId);
      // A page below the deepest level could be saved but never opened again.
      if ((parent?.depth ?? 0) + 1 > MAX_TREE_DEPTH) return null;
      const child: TreeNode = { id, label: description.label, icon, depth: (parent?.depth ?? 0) + 1 };
      tree = appendChild(project.tree, parentId, child);
      expanded.add(parentId);
    } else {
      tree = [...project.tree, { id, label: description.label, icon, depth: 1 }];
    }
    const document: ProjectDocument = {
      title: description.label,
      content: description.content ?? defaultContent(kind),
      notes: "",
      kind,
    };
    set({
      currentProject: { ...project, tree },
      expandedNodeIds: expanded,
      selectedNodeId: id,
      documents: withEntry(s.documents, id, document),
    });
    return id;
  },

  renameTreeNode: (id, label) => {
    const s = get();
    const project = s.currentProject;
    const trimmed = label.trim();
    if (!project || trimmed === "") return;
    const rename = (nodes: TreeNode[]): TreeNode[] =>
      nodes.map((n) => {
        const next = n.id === id ? { ...n, label: trimmed } : n;
        return next.children ? { ...next, children: rename(next.children) } : next;
      });
    const stored = s.documents.get(id);
    const documents = stored ? withEntry(s.documents, id, { ...stored, title: trimmed }) : s.documents;
    set({ currentProject: { ...project, tree: rename(project.tree) }, documents });
  },

  deleteTreeNode: (id) => {
    const s = get();
    const project = s.currentProject;
    if (!project) return;
    const place = locateNode(project.tree, id);
    const { tree, removed } = removeNode(project.tree, id);
    if (!removed || !place) return;
    const removedIds = new Set(getSubtreeIds(removed));
    let source = s.documents;
    const selectedInside = s.selectedNodeId !== null && removedIds.has(s.selectedNodeId);
    if (selectedInside && s.selectedNodeId !== null) {
      // The open page's latest edits live in the editor store; take them along so undo brings them back.
      const editor = useEditorStore.getState();
      const stored = s.documents.get(s.selectedNodeId);
      const openPage: ProjectDocument = { title: editor.currentSceneTitle, content: editor.content, notes: editor.sceneNotes };
      if (stored?.kind !== undefined) openPage.kind = stored.kind;
      source = withEntry(s.documents, s.selectedNodeId, openPage);
    }
    const removedDocuments = new Map<string, ProjectDocument>();
    const remaining = new Map<string, ProjectDocument>();
    for (const [key, doc] of source) {
      if (removedIds.has(key)) removedDocuments.set(key, doc);
      else remaining.set(key, doc);
    }
    const selectedNodeId = selectedInside ? (tree[0]?.id ?? null) : s.selectedNodeId;
    set({
      currentProject: { ...project, tree },
      documents: remaining,
      selectedNodeId,
      lastDeleted: { node: removed, parentId: place.parentId, index: place.index, documents: removedDocuments },
    });
  },

  undoDeleteTreeNode: () => {
    const s = get();
    const project = s.currentProject;
    const slot = s.lastDeleted;
    if (!project || !slot) return;
    // A parent that is gone leaves no place for the node; keep the slot and change nothing.
    if (slot.parentId !== null && !findNode(project.tree, slot.parentId)) return;
    // Ids stay unique: a tree that holds the node again (a reload) takes no second copy.
    if (getSubtreeIds(slot.node).some((id) => findNode(project.tree, id))) return;
    const tree = insertNode(project.tree, slot.parentId, slot.index, slot.node);
    set({
      currentProject: { ...project, tree },
      documents: new Map([...s.documents, ...slot.documents]),
      selectedNodeId: slot.node.id,
      lastDeleted: null,
    });
  },

  moveTreeNode: (id, targetId, position) => {
    const s = get();
    const project = s.currentProject;
    if (!project || id === targetId) return;
    const moved = findNode(project.tree, id);
    const target = findNode(project.tree, targetId);
    if (!moved || !target || getSubtreeIds(moved).includes(targetId)) return;
    const { tree: without, removed } = removeNode(project.tree, id);
    if (!removed) return;
    if (position === "inside") {
      const holder = findNode(without, targetId);
      if (!holder || holder.depth + subtreeHeight(removed) > MAX_TREE_DEPTH) return;
      const tree = appendChild(without, targetId, setSubtreeDepth(removed, holder.depth + 1));
      const expanded = new Set(s.expandedNodeIds);
      expanded.add(targetId);
      set({ currentProject: { ...project, tree }, expandedNodeIds: expanded });
      return;
    }
    const holder = findNode(without, targetId);
    if (!holder || holder.depth - 1 + subtreeHeight(removed) > MAX_TREE_DEPTH) return;
    const { tree, inserted } = insertBeside(without, targetId, setSubtreeDepth(removed, holder.depth), position !== "before");
    if (!inserted) return;
    set({ currentProject: { ...project, tree } });
  },

  addRecentProject: (project) => {
    const list = withRecentProject(get().recentProjects, project);
    saveRecentProjects(list);
    set({ recentProjects: list });
  },
  toggleRecentPinned: (id) => {
    const list = withPinToggled(get().recentProjects, id);
    saveRecentProjects(list);
    set({ recentProjects: list });
  },
  removeRecentProject: (id) => {
    const list = withoutRecentProject(get().recentProjects, id);
    saveRecentProjects(list);
    set({ recentProjects: list });
  },
}));

// The crash-recovery draft: a copy of the open, unsaved project in local storage under "vantor-draft".
import { safeLocalStorage } from "../common/safeLocalStorage";
import { isJsonObject } from "../story/jsonRecords";
import { DEFAULT_WRITING_MODE, withEntry, type DocumentMap, type Project, type ProjectDocument, type ProjectMetadata } from "../common/model";
import { editorDocumentFor } from "./openPage";
import { checkTree } from "./storage/projectFormat";
import { useProjectStore } from "./projectStore";
import { openProjectInStores } from "./openProject";
import { compactJson, orderedEntries, parseJson } from "./storage/orderedJson";
import { useSavedStateStore } from "./savedState";

export const DRAFT_STORAGE_KEY = "vantor-draft";

export interface RecoveryDraft {
  savedAt: string;
  project: Project;
  documents: DocumentMap;
  metadata: ProjectMetadata;
  selectedNodeId: string | null;
}

/** Stores a draft of the open project when it is unsaved; true when it was stored. */
export function writeDraft(): boolean {
  const { currentProject, documents, projectMetadata, selectedNodeId } = useProjectStore.getState();
  if (!currentProject || useSavedStateStore.getState().isSaved) return false;
  const copy = selectedNodeId !== null ? withEntry(documents, selectedNodeId, editorDocumentFor(documents, selectedNodeId)) : documents;
  const draft: RecoveryDraft = {
    savedAt: new Date().toISOString(),
    project: currentProject,
    documents: copy,
    metadata: projectMetadata,
    selectedNodeId,
  };
  try {
    const store = safeLocalStorage();
    if (!store) return false;
    store.setItem(DRAFT_STORAGE_KEY, compactJson(draft));
    return true;
  } catch {
    // A full or refusing storage: no draft this time.
    return false;
  }
}

function text(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : typeof value === "number" || typeof value === "boolean" ? String(value) : fallback;
}

const KINDS: readonly string[] = ["text", "sheet", "characters", "sources"];

function checkDocuments(value: Record<string, unknown>): DocumentMap {
  const out = new Map<string, ProjectDocument>();
  for (const [id, raw] of orderedEntries(value)) {
    if (!isJsonObject(raw)) continue;
    const doc: ProjectDocument = { title: text(raw.title, id), content: text(raw.content, "<p></p>"), notes: text(raw.notes, "") };
    if (typeof raw.kind === "string" && KINDS.includes(raw.kind)) doc.kind = raw.kind as ProjectDocument["kind"];
    out.set(id, doc);
  }
  return out;
}

function checkProject(raw: Record<string, unknown>): Project | null {
  if (typeof raw.id !== "string" || raw.id === "") return null;
  const project: Project = {
    id: raw.id,
    name: text(raw.name, "Untitled Project"),
    mode: typeof raw.mode === "string" && raw.mode !== "" ? raw.mode : DEFAULT_WRITING_MODE,
    lastModified: text(raw.lastModified, ""),
    tree: checkTree(raw.tree),
  };
  if (typeof raw.path === "string" && raw.path !== "") project.path = raw.path;
  if (typeof raw.wordCount === "number" && Number.isFinite(raw.wordCount)) project.wordCount = raw.wordCount;
  if (typeof raw.progressPercent === "number" && Number.isFinite(raw.progressPercent)) project.progressPercent = raw.progressPercent;
  return project;
}

/** The stored draft, checked, or null when none is stored or it is not a usable draft. */
export function readDraft(): RecoveryDraft | null {
  try {
    const raw = safeLocalStorage()?.getItem(DRAFT_STORAGE_KEY);
    if (!raw) return null;
    const parsed: unknown = parseJson(raw);
    if (!isJsonObject(parsed) || !isJsonObject(parsed.project) || !isJsonObject(parsed.documents) || typeof parsed.savedAt !== "string") {
      return null;
    }
    const project = checkProject(parsed.project);
    if (!project) return null;
    const metadata = new Map<string, string>();
    if (isJsonObject(parsed.metadata)) {
      for (const [key, value] of orderedEntries(parsed.metadata)) if (typeof value === "string") metadata.set(key, value);
    }
    return {
      savedAt: parsed.savedAt,
      project,
      documents: checkDocuments(parsed.documents),
      metadata,
      selectedNodeId: typeof parsed.selectedNodeId === "string" ? parsed.selectedNodeId : null,
    };
  } catch {
    // Unreadable storage or text: no draft to offer.
    return null;
  }
}

export function clearDraft(): void {
  try {
    safeLocalStorage()?.removeItem(DRAFT_STORAGE_KEY);
  } catch {
    // Nothing to do: a storage that refuses holds no draft we could remove.
  }
}

/** Makes the draft the open, unsaved project in the editor view and removes the stored draft. */
export function restoreDraft(draft: RecoveryDraft): void {
  // The draft holds no open folders and no chat: both stay as they are.
  openProjectInStores(
    {
      project: draft.project,
      documents: draft.documents,
      selectedNodeId: draft.selectedNodeId ?? undefined,
      metadata: draft.metadata ?? new Map(),
    },
    { addToRecent: false, chat: "keep", markUnsaved: true },
  );
  clearDraft();
}

// The one way a project reaches the disk: write back the open page, ask for a location on the
// first save, build the manifest and scene records, update the word history, and write.
import { message } from "../host";
import { errorText } from "../host/bridge";
import { nameFromPath } from "../common/qlpPath";
import { localDateKey } from "../common/dates";
import type { DocumentMap, ProjectMetadata, TreeNode } from "../common/model";
import { writeBackOpenPage } from "./openPage";
import { projectChat } from "./projectChat";
import { pickSaveLocation, saveProject } from "./storage/projectFile";
import type { ProjectManifest, SceneRecord } from "./storage/projectFormat";
import { useProjectStore } from "./projectStore";
import { measureSaveStep } from "./storage/saveTiming";
import { getEditCount, useSavedStateStore, type SaveOutcome } from "./savedState";
import { countContentWords } from "./wordCount";
import { getNodeIdsFromTree } from "./writingModes";

// Each page's word count with the content it was counted from, so a save counts only changed pages.
const countedWords = new Map<string, { content: string; words: number }>();

function wordsOf(id: string, content: string): number {
  let entry = countedWords.get(id);
  if (!entry || entry.content !== content) {
    entry = { content, words: countContentWords(content) };
    countedWords.set(id, entry);
  }
  return entry.words;
}

/** The scene records of every page in preorder; a page without a document is an empty page titled with its id. */
export function buildSceneRecords(tree: readonly TreeNode[], documents: DocumentMap): SceneRecord[] {
  const ids = getNodeIdsFromTree(tree);
  const present = new Set(ids);
  for (const id of countedWords.keys()) if (!present.has(id)) countedWords.delete(id);
  return ids.map((id) => {
    const doc = documents.get(id);
    if (!doc) return { id, title: id, content: "<p></p>", notes: "", wordCount: 0 };
    const record: SceneRecord = {
      id,
      title: doc.title,
      content: doc.content,
      notes: doc.notes,
      wordCount: wordsOf(id, doc.content),
    };
    if (doc.kind !== undefined) record.kind = doc.kind;
    return record;
  });
}

/** The word history text with today's total set; an unreadable history starts afresh. */
export function updatedWordHistory(history: string | undefined, dateKey: string, total: number): string {
  let entries: Record<string, unknown> = {};
  try {
    const parsed: unknown = history === undefined ? {} : JSON.parse(history);
    if (parsed && typeof parsed === "object" && !Array.isArray(parsed)) entries = parsed as Record<string, unknown>;
  } catch {
    // A history that does not parse is replaced by today's entry alone.
  }
  entries[dateKey] = total;
  return JSON.stringify(entries);
}


export type { SaveOutcome } from "./savedState";

export interface SaveOptions {
  /** False keeps a failure to the console and the unsaved flag (repeated auto-saves); default true. */
  reportFailure?: boolean;
}

async function reportSaveFailure(error: unknown, show: boolean): Promise<void> {
  console.error("Save failed:", error);
  if (show) {
    try {
      await message(`Could not save the project: ${errorText(error)}`, { title: "Quillary", kind: "error" });
    } catch {
      // The message box itself failed; the unsaved flag still tells the user.
    }
  }
  useSavedStateStore.getState().setSaveStatus(false, false);
}

async function runSave(reportFailure: boolean): Promise<SaveOutcome> {
  const saved = useSavedStateStore.getState();
  const savedBefore = saved.isSaved;
  saved.setSaveStatus(true, false);
  // Edits from here on are not part of this save; they keep the project unsaved at its end.
  writeBackOpenPage();
  const editsAtStart = getEditCount();
  let project = useProjectStore.getState().currentProject;
  if (project && !project.path) {
    let path: string | null;
    try {
      path = await pickSaveLocation(project.name);
    } catch (error) {
      await reportSaveFailure(error, reportFailure);
      return "failed";
    }
    if (path === null) {
      useSavedStateStore.getState().setSaveStatus(false, savedBefore);
      return "cancelled";
    }
    const current = useProjectStore.getState().currentProject;
    if (!current) {
      // The project was closed while the dialog was open: nothing left to save.
      useSavedStateStore.getState().setSaveStatus(false, true);
      return "cancelled";
    }
    if (current.id !== project.id) {
      // Another project was opened meanwhile (a hand-over from a second launch): the place was
      // chosen for the one that is gone, so it binds nothing and nothing is written.
      useSavedStateStore.getState().setSaveStatus(false, savedBefore);
      return "cancelled";
    }
    // The binding comes before the write, so a failed first save keeps the chosen place.
    project = { ...current, path, name: nameFromPath(path) ?? current.name };
    const bound = project;
    useProjectStore.getState().setCurrentProject(bound);
    useProjectStore.getState().addRecentProject(bound);
  }
  if (project && project.path) {
    try {
      const buildStart = performance.now();
      const { documents, selectedNodeId } = useProjectStore.getState();
      const scenes = buildSceneRecords(project.tree, documents);
      const total = scenes.reduce((sum, s) => sum + s.wordCount, 0);
      const history = updatedWordHistory(useProjectStore.getState().projectMetadata.get("wordHistory"), localDateKey(new Date()), total);
      if (useProjectStore.getState().projectMetadata.get("wordHistory") !== history) {
        useProjectStore.getState().setMetadataField("wordHistory", history);
      }
      const metadata: ProjectMetadata = useProjectStore.getState().projectMetadata;
      const manifest: ProjectManifest = {
        id: project.id,
        name: project.name,
        mode: project.mode,
        createdAt: project.lastModified,
        lastModified: new Date().toISOString(),
        tree: project.tree,
      };
      if (selectedNodeId !== null) manifest.lastOpenSceneId = selectedNodeId;
      if (metadata.size > 0) manifest.metadata = metadata;
      const chat = projectChat().historyForSave();
      if (chat) manifest.chatHistory = chat;
      measureSaveStep("build", buildStart);
      await saveProject(project.path, manifest, scenes);
    } catch (error) {
      await reportSaveFailure(error, reportFailure);
      return "failed";
    }
  }
  useSavedStateStore.getState().setSaveStatus(false, getEditCount() === editsAtStart);
  return "saved";
}

let running: Promise<SaveOutcome> | null = null;
let queued: Promise<SaveOutcome> | null = null;
let queuedReports = false;

/**
 * Saves the open project; never fails towards the caller. It resolves with how the save ended
 * (`isSaved` may still be false after "saved" when the user typed meanwhile). A save asked for
 * while one runs runs once after it; further requests meanwhile join that one.
 */
export function performSave(options: SaveOptions = {}): Promise<SaveOutcome> {
  const report = options.reportFailure !== false;
  if (!running) {
    running = runSave(report).finally(() => {
      running = null;
    });
    return running;
  }
  // The follow-up reports a failure when any of the requests it stands for would have.
  queuedReports = queuedReports || report;
  if (!queued) {
    queued = running.then(() => {
      const reportQueued = queuedReports;
      queued = null;
      queuedReports = false;
      return performSave({ reportFailure: reportQueued });
    });
  }
  return queued;
}

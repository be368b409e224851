import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAIStore } from "../ai/aiStore";
import { useEditorStore } from "../common/editorStore";
import type { Project } from "../common/model";
import { useUIStore } from "../common/uiStore";
import { fakeHost, putFile } from "../testing/fakeHost";
import essayQlp from "./fixtures/essay.qlp?raw";
import { EXAMPLE_PROJECTS } from "./examples";
import { hydrateProject } from "./hydrateProject";
import { openAnyPath, setFileImporter } from "./openAnyPath";
import { openProjectInStores } from "./openProject";
import { openRecentProject } from "./openRecentProject";
import { parseProjectFile } from "./storage/projectFormat";
import { useProjectStore, type ProjectState } from "./projectStore";
import { restoreDraft, type RecoveryDraft } from "./recoveryDraft";
import { useSavedStateStore } from "./savedState";
import { openExample, openFileOrProject, startWriting } from "./start/welcomeActions";
import { asMap } from "../testing/maps";

vi.mock("../host", async () => await import("../testing/fakeHost"));

const state = () => useProjectStore.getState();

const previous: Project = { id: "prev", name: "Previous", mode: "journal", lastModified: "2026-01-01", tree: [{ id: "x", label: "X", icon: "FileText", depth: 1 }] };

function openPrevious(): void {
  openProjectInStores(
    { project: previous, documents: asMap({ x: { title: "X", content: "<p>previous</p>", notes: "" } }), selectedNodeId: "x", expandedNodeIds: new Set(["x"]), metadata: asMap({ mood: "calm" }) },
    { chat: "keep", addToRecent: false },
  );
}

const draft: RecoveryDraft = {
  savedAt: "2026-03-04T05:06:07.000Z",
  project: { id: "d", name: "Drafted", mode: "essay", lastModified: "2026-03-01", tree: [{ id: "a", label: "A", icon: "FileText", depth: 1 }] },
  documents: asMap({ a: { title: "A", content: "<p>kept</p>", notes: "" } }),
  metadata: asMap({ subject: "History" }),
  selectedNodeId: "a",
};

const recentEntry: Project = { id: "r", name: "Recent", mode: "writer", lastModified: "2026-01-01", tree: [{ id: "s", label: "S", icon: "FileText", depth: 1 }] };

const OPENERS: [string, () => unknown][] = [
  ["a loaded file", () => hydrateProject(parseProjectFile(essayQlp), "/d/essay.qlp")],
  ["the reload after a backup restore", () => hydrateProject(parseProjectFile(essayQlp), "/d/essay.qlp", "restore")],
  ["a recent entry without a path", () => openRecentProject(recentEntry)],
  ["Start Writing", () => startWriting("essay")],
  ["an example", () => openExample(EXAMPLE_PROJECTS[0])],
  ["a picked path that holds nothing", () => ((fakeHost.dialogAnswers = ["/d/New.qlp"]), openFileOrProject("document"))],
  ["the recovery draft", () => restoreDraft(draft)],
  ["an imported file", () => openAnyPath("/d/notes.txt")],
];

/** The parts of the project store that belong together. */
const snapshot = (s: ProjectState) => ({
  id: s.currentProject?.id ?? null,
  documents: s.documents,
  metadata: s.projectMetadata,
  selected: s.selectedNodeId,
  expanded: s.expandedNodeIds,
  version: s.documentsVersion,
});

beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  localStorage.clear();
  setFileImporter(async (path) => [{ id: "imported-main", title: "notes", content: `<p>${path}</p>` }]);
  openPrevious();
});
afterEach(() => {
  setFileImporter(null);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useAIStore.setState(useAIStore.getInitialState(), true);
});

describe("making a project the open one", () => {
  it.each(OPENERS)("%s reaches subscribers in one update, never as one project with another's pages", async (_name, open) => {
    const before = snapshot(state());
    const seen: ReturnType<typeof snapshot>[] = [];
    const stop = useProjectStore.subscribe((s) => seen.push(snapshot(s)));
    await open();
    stop();
    const after = snapshot(state());
    expect(after.id).not.toBe("prev");
    expect(after.version).toBe(before.version + 1);
    // Every state a subscriber saw is the whole new project: nothing mixes the old one in.
    expect(seen.length).toBeGreaterThan(0);
    for (const s of seen) expect(s).toEqual(after);
    expect(seen.filter((s) => s.documents !== after.documents)).toEqual([]);
  });

  it("shows the book layout for a stored mode this program does not know, and keeps the mode", () => {
    const loaded = parseProjectFile(essayQlp.replace('"mode": "essay"', '"mode": "novel"'));
    hydrateProject(loaded, "/d/novel.qlp");
    expect(state().currentProject?.mode).toBe("novel");
    expect(useUIStore.getState().writingMode).toBe("book");
  });

  it("an import is unsaved, in document mode, with the chat emptied and no folder open", async () => {
    useAIStore.getState().restoreChat([{ id: "c", role: "user", content: "old chat" }]);
    expect(await openAnyPath("/d/Chapter 1.final.txt")).toBe(true);
    expect(state().currentProject).toMatchObject({ name: "Chapter 1.final", mode: "document", tree: [{ id: "imported-main", label: "notes", icon: "FileText", depth: 1 }] });
    expect(state().currentProject?.path).toBeUndefined();
    expect(state().selectedNodeId).toBe("imported-main");
    expect([...state().expandedNodeIds]).toEqual([]);
    expect(state().projectMetadata).toEqual(new Map());
    expect(state().recentProjects[0].name).toBe("Chapter 1.final");
    expect(useUIStore.getState()).toMatchObject({ writingMode: "document", currentView: "editor" });
    expect(useSavedStateStore.getState().isSaved).toBe(false);
    expect(useAIStore.getState().messages).toEqual([]);
  });

  it("an import that fails, or that no importer serves, changes nothing", async () => {
    setFileImporter(async () => {
      throw new Error("The workbook contains no sheets");
    });
    await expect(openAnyPath("/d/book.xlsx")).rejects.toThrow("The workbook contains no sheets");
    setFileImporter(null);
    await expect(openAnyPath("/d/notes.docx")).rejects.toThrow("The importers have not been registered");
    expect(state().currentProject?.id).toBe("prev");
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("a path of no import type goes to the project branch", async () => {
    putFile("/d/essay.qlp", essayQlp);
    expect(await openAnyPath("/d/report.pdf")).toBe(false);
    expect(await openAnyPath("/d/essay.qlp")).toBe(true);
    expect(state().currentProject?.path).toBe("/d/essay.qlp");
  });
});

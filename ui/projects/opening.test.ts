import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAIStore } from "../ai/aiStore";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import essayQlp from "./fixtures/essay.qlp?raw";
import { fakeHost, putFile } from "../testing/fakeHost";
import { buildHydratedProject, hydrateProject } from "./hydrateProject";
import type { Project } from "../common/model";
import { setFileImporter } from "./openAnyPath";
import { openProjectPath } from "./openProjectPath";
import { openRecentProject, openRecentProjectReporting } from "./openRecentProject";
import { loadProject } from "./storage/projectFile";
import { parseProjectFile } from "./storage/projectFormat";
import { useProjectStore } from "./projectStore";
import { handleOpen } from "./projectActions";
import { resetDocumentSwitch, syncDocumentSwitch } from "./useDocumentSwitchSync";
import { openFileOrProject } from "./start/welcomeActions";
import { performSave } from "./savePipeline";
import { useSavedStateStore } from "./savedState";
import { asMap } from "../testing/maps";

vi.mock("../host", async () => await import("../testing/fakeHost"));

const state = () => useProjectStore.getState();

/** A project that is open before each way of opening is tried. */
function openPrevious(): void {
  const project: Project = { id: "prev", name: "Previous", mode: "journal", lastModified: "2026-01-01", tree: [{ id: "x", label: "X", icon: "FileText", depth: 1 }] };
  state().setCurrentProject(project);
  state().setDocuments(asMap({ x: { title: "X", content: "<p>previous</p>", notes: "" } }));
  state().setSelectedNode("x");
  state().setProjectMetadata(asMap({ mood: "calm" }));
  useAIStore.getState().restoreChat([{ id: "c", role: "user", content: "old chat" }]);
  syncDocumentSwitch();
}

const CASES = {
  missing: () => {},
  corrupt: () => putFile("/d/p.qlp", "{ not json"),
  "wrong format": () => putFile("/d/p.qlp", '{"format":"txt","manifest":{}}'),
  "no save time": () => putFile("/d/p.qlp", '{"format":"qlp","manifest":{"id":"i","name":"n","mode":"book"}}'),
  unreachable: () => (fakeHost.failExists = () => true),
};
type Case = keyof typeof CASES;

beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  localStorage.clear();
  resetDocumentSwitch();
  vi.spyOn(console, "error").mockImplementation(() => {});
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

function expectPreviousUntouched(): void {
  expect(state().currentProject?.id).toBe("prev");
  expect(state().documents.get("x")!.content).toBe("<p>previous</p>");
  expect(useEditorStore.getState().content).toBe("<p>previous</p>");
  expect(useAIStore.getState().messages).toHaveLength(1);
}

describe("hydrateProject", () => {
  it("puts a loaded file into every store", () => {
    useSavedStateStore.setState({ isSaved: false });
    hydrateProject(parseProjectFile(essayQlp), "/d/essay.qlp");
    syncDocumentSwitch();
    expect(state().currentProject).toMatchObject({ id: "3f2b8c1e-0000-4000-8000-000000000001", path: "/d/essay.qlp", lastModified: "2026-02-23", wordCount: 3, progressPercent: 0 });
    expect(state().selectedNodeId).toBe("intro");
    expect([...state().expandedNodeIds]).toEqual(["outline", "empty-folder"]);
    expect(state().projectMetadata).toEqual(new Map(Object.entries({ wordHistory: '{"2026-02-23":3}' })));
    expect(useUIStore.getState()).toMatchObject({ writingMode: "essay", currentView: "editor" });
    expect(useSavedStateStore.getState().isSaved).toBe(false);
    expect(state().recentProjects[0].id).toBe("3f2b8c1e-0000-4000-8000-000000000001");
    expect(useAIStore.getState().messages).toEqual([{ id: "m1", role: "user", content: "Hello" }]);
    expect(useEditorStore.getState()).toMatchObject({ content: "<p>Un café noir</p>", currentSceneTitle: "I. Introduction", wordCount: 3 });
  });

  it.each([
    ["names no page of the tree", "ghost", "s1"],
    ["is absent", undefined, "s1"],
  ])("a lastOpenSceneId that %s falls back to the first page", (_name, last, expected) => {
    const loaded = {
      manifest: { id: "i", name: "n", mode: "document" as const, lastModified: "2026-01-01T00:00:00.000Z", tree: [{ id: "s1", label: "S", icon: "FileText", depth: 1 }], ...(last ? { lastOpenSceneId: last } : {}) },
      scenes: [{ id: "ghost", title: "G", content: "", notes: "", wordCount: 0 }, { id: "s1", title: "S", content: "", notes: "", wordCount: 0 }],
    };
    expect(buildHydratedProject(loaded, "/p").selectedNodeId).toBe(expected);
  });

  it("a page id listed twice: the later record is the page, and the word total counts it alone", () => {
    const text = JSON.stringify({
      format: "qlp",
      version: 1,
      manifest: { id: "i", name: "n", mode: "document", lastModified: "2026-01-01T00:00:00.000Z", tree: [{ id: "s1", label: "S", icon: "FileText", depth: 1 }, { id: "s2", label: "T", icon: "FileText", depth: 1 }] },
      scenes: [
        { id: "s1", title: "Old", content: "<p>one two three four five</p>", notes: "", wordCount: 5 },
        { id: "s2", title: "T", content: "<p>six</p>", notes: "", wordCount: 1 },
        { id: "s1", title: "New", content: "<p>one two</p>", notes: "", wordCount: 2 },
      ],
    });
    const built = buildHydratedProject(parseProjectFile(text), "/p.qlp");
    expect(built.documents.get("s1")).toMatchObject({ title: "New", content: "<p>one two</p>" });
    expect([...built.documents.keys()]).toEqual(["s1", "s2"]);
    expect(built.selectedNodeId).toBe("s1");
    expect(built.project.wordCount).toBe(3);
  });

  it("an empty tree opens with the mode's default tree and its first page", () => {
    const loaded = { manifest: { id: "i", name: "n", mode: "writer" as const, lastModified: "2026-01-01T00:00:00.000Z", tree: [] }, scenes: [] };
    const built = buildHydratedProject(loaded, "/p");
    expect(built.project.tree[0].id).toBe("sections");
    expect(built.selectedNodeId).toBe("section1");
  });

  it.each([
    [250, 1],
    [124, 0],
    [60000, 100],
  ])("%i words give %i %% progress", (words, percent) => {
    const loaded = { manifest: { id: "i", name: "n", mode: "book" as const, lastModified: "2026-01-01T00:00:00.000Z", tree: [] }, scenes: [{ id: "a", title: "", content: "", notes: "", wordCount: words }] };
    expect(buildHydratedProject(loaded, "/p").project.progressPercent).toBe(percent);
  });
});

describe("every way of opening", () => {
  it.each(Object.keys(CASES) as Case[])("File ▸ Open of a %s file changes nothing", async (name) => {
    CASES[name]();
    fakeHost.dialogAnswers = ["/d/p.qlp"];
    await handleOpen();
    expectPreviousUntouched();
    expect(state().recentProjects.some((e) => e.path === "/d/p.qlp")).toBe(false);
  });

  it.each([
    ["corrupt", /^Could not open the project: \S/],
    ["wrong format", /^Could not open the project: Not a valid Quillary \(\.qlp\) project file$/],
    ["no save time", /^Could not open the project: The project has no save time/],
    ["unreachable", /^Could not open the project: \S/],
  ] as [Case, RegExp][])("a %s file shows the reader's reason in one error box, for File ▸ Open and the recent lists", async (name, text) => {
    CASES[name]();
    fakeHost.dialogAnswers = ["/d/p.qlp"];
    await handleOpen();
    const entry: Project = { id: "r", name: "R", mode: "book", path: "/d/p.qlp", lastModified: "2026-01-01", tree: [] };
    await openRecentProjectReporting(entry);
    expect(fakeHost.messages).toHaveLength(2);
    for (const box of fakeHost.messages) {
      expect(box).toMatchObject({ title: "Quillary", kind: "error" });
      expect(box.text).toMatch(text);
    }
    expect(fakeHost.messages[0].text).toBe(fakeHost.messages[1].text);
    expectPreviousUntouched();
  });

  it("a folder that another window is saving right now: each way reports it as it reports an unreadable project, and nothing is written", async () => {
    putFile("/d/book/project.json", JSON.stringify({ id: "b", name: "Book", mode: "book", lastModified: "x", tree: [] }));
    putFile("/d/book/.project.json.mjk3v2q1a0b9c.staged", JSON.stringify({ id: "b", name: "Book 2", mode: "book", lastModified: "y", tree: [] }));
    fakeHost.lockedElsewhere.add("/d/book/.quillary.lock");
    const before = new Map(fakeHost.files);
    const text = 'Could not open the project: Another Quillary window is saving "/d/book" at this moment, so it was not opened and nothing in it was changed. Open it again in a moment, and keep the project open in one window only.';
    fakeHost.dialogAnswers = ["/d/book"];
    await handleOpen();
    await openRecentProjectReporting({ id: "b", name: "Book", mode: "book", path: "/d/book", lastModified: "x", tree: [] });
    expect(fakeHost.messages.map((m) => m.text)).toEqual([text, text]);
    await expect(openProjectPath("/d/book")).rejects.toThrow(/Another Quillary window is saving "\/d\/book"/);
    expectPreviousUntouched();
    expect(fakeHost.files).toEqual(before);
  });

  it.each([
    ["corrupt", "/d/p.qlp", /^Could not open the project: \S/],
    ["wrong format", "/d/p.qlp", /^Could not open the project: Not a valid Quillary/],
    ["no save time", "/d/p.qlp", /^Could not open the project: The project has no save time/],
    ["failed import", "/d/notes.docx", /^Could not open the file: The document is damaged$/],
  ] as [string, string, RegExp][])(
    "Open File or Project of a %s file shows the reason, then starts a new project and binds nothing",
    async (name, path, text) => {
      if (name in CASES) CASES[name as Case]();
      setFileImporter(() => Promise.reject(new Error("The document is damaged")));
      const bytes = fakeHost.files.get("/d/p.qlp");
      fakeHost.dialogAnswers = [path];
      await openFileOrProject("writer");
      expect(fakeHost.messages.map((m) => m.text)).toHaveLength(1);
      expect(fakeHost.messages[0]).toMatchObject({ title: "Quillary", kind: "error" });
      expect(fakeHost.messages[0].text).toMatch(text);
      expect(state().currentProject).toMatchObject({ name: "Untitled Project", mode: "writer" });
      expect(state().currentProject?.path).toBeUndefined();
      expect(fakeHost.files.get("/d/p.qlp")).toBe(bytes);
      expect(fakeHost.writes).toEqual([]);
    },
  );

  it("Open File or Project with nothing at the picked path binds a new project to it, without a box", async () => {
    fakeHost.dialogAnswers = ["/d/Fresh.qlp"];
    await openFileOrProject("essay");
    expect(state().currentProject).toMatchObject({ name: "Fresh", mode: "essay", path: "/d/Fresh.qlp" });
    expect(state().projectMetadata).toEqual(new Map(Object.entries({ mood: "calm" })));
    expect(fakeHost.messages).toEqual([]);
  });

  it("a missing file shows no box: File ▸ Open changes nothing, a recent entry opens without a load", async () => {
    fakeHost.dialogAnswers = ["/d/p.qlp"];
    await handleOpen();
    expectPreviousUntouched();
    await openRecentProjectReporting({ id: "r", name: "R", mode: "book", path: "/d/p.qlp", lastModified: "2026-01-01", tree: [] });
    expect(state().currentProject?.id).toBe("r");
    expect(fakeHost.messages).toEqual([]);
  });

  it.each(["corrupt", "wrong format", "no save time", "unreachable"] as Case[])(
    "a recent entry whose file is %s fails with nothing changed and stays listed",
    async (name) => {
      CASES[name]();
      const entry: Project = { id: "r", name: "R", mode: "book", path: "/d/p.qlp", lastModified: "2026-01-01", tree: [] };
      state().addRecentProject(entry);
      await expect(openRecentProject(entry)).rejects.toBeTruthy();
      expectPreviousUntouched();
      expect(state().recentProjects[0].id).toBe("r");
    },
  );

  it("a recent entry whose file is missing opens without a load and keeps nothing of the previous project", async () => {
    const entry: Project = { id: "r", name: "R", mode: "book", path: "/d/p.qlp", lastModified: "2026-01-01", tree: [] };
    await openRecentProject(entry);
    expect(state().currentProject).toMatchObject({ id: "r", path: "/d/p.qlp", tree: [] });
    expect(state().documents).toEqual(new Map());
    expect(state().projectMetadata).toEqual(new Map());
    expect(useAIStore.getState().messages).toEqual([]);
    expect(useUIStore.getState()).toMatchObject({ writingMode: "book", currentView: "editor" });
  });

  it("the open project's own entry, whose file is missing, keeps its unsaved pages and chat", async () => {
    const entry: Project = { id: "prev", name: "Previous", mode: "journal", path: "/d/p.qlp", lastModified: "2026-01-01", tree: [] };
    state().setCurrentProject({ ...state().currentProject!, path: "/d/p.qlp" });
    useSavedStateStore.setState({ isSaved: false });
    useUIStore.setState({ currentView: "welcome" });
    await openRecentProject(entry);
    expectPreviousUntouched();
    expect(state().currentProject!.tree.map((n) => n.id)).toEqual(["x"]);
    expect(state().projectMetadata).toEqual(new Map(Object.entries({ mood: "calm" })));
    expect(useUIStore.getState()).toMatchObject({ writingMode: "journal", currentView: "editor" });
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });

  it.each([
    ["missing", false],
    ["corrupt", "error"],
    ["wrong format", "error"],
    ["unreachable", "error"],
  ] as [Case, boolean | "error"][])("openProjectPath of a %s file gives %s", async (name, outcome) => {
    CASES[name]();
    if (outcome === "error") await expect(openProjectPath("/d/p.qlp")).rejects.toBeTruthy();
    else expect(await openProjectPath("/d/p.qlp")).toBe(outcome);
    expectPreviousUntouched();
  });

  it("a stored mode this program does not know survives opening and saving", async () => {
    putFile("/d/novel.qlp", essayQlp.replace('"mode": "essay"', '"mode": "novel"'));
    expect(await openProjectPath("/d/novel.qlp")).toBe(true);
    syncDocumentSwitch();
    expect(useUIStore.getState().writingMode).toBe("book");
    await performSave();
    const saved = JSON.parse(fakeHost.files.get("/d/novel.qlp")!);
    expect(saved.manifest.mode).toBe("novel");
    expect(state().recentProjects[0].mode).toBe("novel");
  });

  it("openProjectPath of a folder without project.json gives false", async () => {
    putFile("/d/folder/scene_a.json", '{"id":"a"}');
    expect(await openProjectPath("/d/folder")).toBe(false);
  });

  it("opening the open project's file again shows the file's text, not the unsaved edits", async () => {
    putFile("/d/essay.qlp", essayQlp);
    await openProjectPath("/d/essay.qlp");
    syncDocumentSwitch();
    useEditorStore.getState().setContent("<p>unsaved edit</p>");
    await openProjectPath("/d/essay.qlp");
    syncDocumentSwitch();
    expect(useEditorStore.getState().content).toBe("<p>Un café noir</p>");
    expect(state().documents.get("intro")!.content).toBe("<p>Un café noir</p>");
  });

  it("the reload after a restore adds no recent entry and keeps the view", async () => {
    putFile("/d/essay.qlp", essayQlp);
    useUIStore.setState({ currentView: "welcome" });
    const before = state().recentProjects;
    hydrateProject((await loadProject("/d/essay.qlp"))!, "/d/essay.qlp", "restore");
    expect(state().recentProjects).toBe(before);
    expect(useUIStore.getState().currentView).toBe("welcome");
    expect(state().currentProject?.wordCount).toBeUndefined();
  });
});

describe("the document switch", () => {
  it("writes the open page back when the selection moves, and never into another project", () => {
    state().setDocuments(asMap({ x: { title: "X", content: "<p>x</p>", notes: "", kind: "text" } }));
    state().setCurrentProject({ ...state().currentProject!, tree: [...state().currentProject!.tree, { id: "y", label: "Y", icon: "FileText", depth: 1 }] });
    syncDocumentSwitch();
    useEditorStore.getState().setContent("<p>x edited</p>");
    state().setSelectedNode("y");
    syncDocumentSwitch();
    expect(state().documents.get("x")!).toEqual({ title: "X", content: "<p>x edited</p>", notes: "", kind: "text" });
    expect(useEditorStore.getState()).toMatchObject({ content: "<p></p>", currentSceneTitle: "y", wordCount: 0 });

    // Close without saving, then open a project with the same id: nothing of y's text goes into it.
    useEditorStore.getState().setContent("<p>discarded</p>");
    const same = state().currentProject!;
    state().setCurrentProject(null);
    syncDocumentSwitch();
    state().setCurrentProject(same);
    state().setDocuments(asMap({ x: { title: "X", content: "<p>from disk</p>", notes: "" } }));
    state().setSelectedNode("x");
    syncDocumentSwitch();
    expect(state().documents.get("y")!).toBeUndefined();
    expect(useEditorStore.getState().content).toBe("<p>from disk</p>");
  });

  it("does not write back a page that was deleted", () => {
    state().setCurrentProject({ ...state().currentProject!, tree: [...state().currentProject!.tree, { id: "y", label: "Y", icon: "FileText", depth: 1 }] });
    syncDocumentSwitch();
    state().deleteTreeNode("x");
    syncDocumentSwitch();
    expect(state().documents.get("x")!).toBeUndefined();
    expect(state().selectedNodeId).toBe("y");
  });
});

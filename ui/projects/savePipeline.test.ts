import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAIStore } from "../ai/aiStore";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import { fakeHost } from "../testing/fakeHost";
import type { Project } from "../common/model";
import { useProjectStore } from "./projectStore";
import { performSave, updatedWordHistory } from "./savePipeline";
import { markEdited, useSavedStateStore } from "./savedState";
import { asMap } from "../testing/maps";

vi.mock("../host", async () => await import("../testing/fakeHost"));

const PATH = "/d/book.qlp";

function openProject(path?: string): void {
  const project: Project = {
    id: "p1",
    name: "Untitled Project",
    mode: "book",
    lastModified: "2026-01-01",
    tree: [
      { id: "a", label: "A", icon: "FileText", depth: 1 },
      { id: "b", label: "B", icon: "FileText", depth: 1 },
    ],
    ...(path ? { path } : {}),
  };
  const s = useProjectStore.getState();
  s.setCurrentProject(project);
  s.setDocuments(asMap({ a: { title: "A", content: "<p>one two</p>", notes: "", kind: "text" } }));
  s.setSelectedNode("a");
  useEditorStore.setState({ content: "<p>one two</p>", currentSceneTitle: "A", sceneNotes: "" });
}

const saved = () => JSON.parse(fakeHost.files.get(PATH)!);
const ui = () => useSavedStateStore.getState();

beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useAIStore.setState(useAIStore.getInitialState(), true);
});

describe("performSave", () => {
  it("with no project open writes nothing and marks saved", async () => {
    useSavedStateStore.setState({ isSaved: false });
    await performSave();
    expect(fakeHost.writes).toEqual([]);
    expect([ui().isSaving, ui().isSaved]).toEqual([false, true]);
  });

  it("the first save asks for a place, renames the project after it, lists it and writes it", async () => {
    openProject();
    fakeHost.dialogAnswers = ["/d/Chapter One"];
    ui().setSaveStatus(false, false);
    await performSave();
    const project = useProjectStore.getState().currentProject!;
    expect([project.name, project.path]).toEqual(["Chapter One", "/d/Chapter One.qlp"]);
    expect(useProjectStore.getState().recentProjects[0]).toMatchObject({ id: "p1", path: "/d/Chapter One.qlp" });
    expect(fakeHost.files.has("/d/Chapter One.qlp")).toBe(true);
    expect(ui().isSaved).toBe(true);
  });

  it.each([true, false])("a cancelled location dialog puts the saved flag back to %s", async (before) => {
    openProject();
    useSavedStateStore.setState({ isSaved: before });
    fakeHost.dialogAnswers = [null];
    await performSave();
    expect([ui().isSaving, ui().isSaved]).toEqual([false, before]);
    expect(fakeHost.writes).toEqual([]);
  });

  it.each([
    ["closed", () => useProjectStore.getState().setCurrentProject(null), true, undefined],
    [
      "replaced by another project",
      () => useProjectStore.getState().setCurrentProject({ id: "other", name: "Other", mode: "essay", path: "/d/other.qlp", lastModified: "2026-01-02", tree: [] }),
      false,
      "/d/other.qlp",
    ],
  ] as const)("a project %s while the location dialog is open binds and writes nothing", async (_name, meanwhile, savedAfter, pathAfter) => {
    openProject();
    useSavedStateStore.setState({ isSaved: false });
    useProjectStore.setState({ recentProjects: [] });
    fakeHost.whileDialogOpen = meanwhile;
    fakeHost.dialogAnswers = ["/d/Chapter One.qlp"];
    await performSave();
    expect(fakeHost.writes).toEqual([]);
    expect(useProjectStore.getState().currentProject?.path).toBe(pathAfter);
    expect(useProjectStore.getState().recentProjects).toEqual([]);
    expect([ui().isSaving, ui().isSaved]).toEqual([false, savedAfter]);
  });

  it("writes the manifest and scene records: the open page as typed, empty pages, word history, chat", async () => {
    openProject(PATH);
    useEditorStore.setState({ content: "<p>one two three</p>" });
    useAIStore.setState({
      messages: [
        ...Array.from({ length: 55 }, (_, i) => ({ id: `m${i}`, role: "user" as const, content: `q${i}` })),
        { id: "bad", role: "assistant" as const, content: "failed", error: true },
      ],
    });
    await performSave();
    const file = saved();
    expect(file.manifest.lastOpenSceneId).toBe("a");
    expect(file.scenes).toEqual([
      { id: "a", title: "A", content: "<p>one two three</p>", notes: "", wordCount: 3, kind: "text" },
      { id: "b", title: "b", content: "<p></p>", notes: "", wordCount: 0 },
    ]);
    expect(Object.values(JSON.parse(file.manifest.metadata.wordHistory))).toEqual([3]);
    expect(file.manifest.chatHistory).toHaveLength(50);
    expect(file.manifest.chatHistory.at(-1)).toEqual({ id: "m54", role: "user", content: "q54" });
    expect(useProjectStore.getState().documents.get("a")!.content).toBe("<p>one two three</p>");
  });

  it("a failed write shows one message, leaves the project unsaved and the old file in place", async () => {
    openProject(PATH);
    await performSave();
    const before = fakeHost.files.get(PATH);
    useEditorStore.setState({ content: "<p>changed</p>" });
    fakeHost.failWrite = (p) => p === PATH;
    await performSave();
    expect(fakeHost.messages).toEqual([
      { text: `Could not save the project: failed to write ${PATH}: No space left on device`, title: "Quillary", kind: "error" },
    ]);
    expect(ui().isSaved).toBe(false);
    expect(fakeHost.files.get(PATH)).toBe(before);
  });

  it("an edit made while a slow save writes keeps the project unsaved, and the next save writes it", async () => {
    openProject(PATH);
    let release!: () => void;
    fakeHost.writeGate = new Promise((r) => (release = r));
    const first = performSave();
    await Promise.resolve();
    // What the text editor does at a keystroke.
    useEditorStore.getState().setContent("<p>typed during the save</p>");
    markEdited();
    release();
    await first;
    expect(saved().scenes[0].content).toBe("<p>one two</p>");
    expect(ui().isSaved).toBe(false);
    fakeHost.writeGate = null;
    await performSave();
    expect(saved().scenes[0].content).toBe("<p>typed during the save</p>");
    expect(ui().isSaved).toBe(true);
  });

  it("saves asked for while one runs run once, after it", async () => {
    openProject(PATH);
    let release!: () => void;
    fakeHost.writeGate = new Promise((r) => (release = r));
    const saves = [performSave(), performSave(), performSave({ reportFailure: false })];
    await new Promise((r) => setTimeout(r, 0));
    // Nothing of the later requests has started while the first save waits on the disk.
    expect(fakeHost.writes).toEqual([]);
    release();
    await Promise.all(saves);
    // Without the queue every request would write the file; here the first does and one follow-up.
    expect(fakeHost.writes.filter((p) => p === PATH)).toHaveLength(2);
    expect(ui().isSaved).toBe(true);
  });

  it("two saves on one day keep one history entry with the later total", async () => {
    openProject(PATH);
    await performSave();
    useEditorStore.setState({ content: "<p>one two three four</p>" });
    await performSave();
    expect(Object.values(JSON.parse(saved().manifest.metadata.wordHistory))).toEqual([4]);
  });
});

describe("word history", () => {
  it.each([
    [undefined, '{"2026-03-01":5}'],
    ["not json", '{"2026-03-01":5}'],
    ["[1]", '{"2026-03-01":5}'],
    ['{"2026-03-01":1,"2026-02-28":2}', '{"2026-03-01":5,"2026-02-28":2}'],
    ['{"2026-02-28":2}', '{"2026-02-28":2,"2026-03-01":5}'],
  ])("%s becomes %s", (history, expected) => {
    expect(updatedWordHistory(history, "2026-03-01", 5)).toBe(expected);
  });
});

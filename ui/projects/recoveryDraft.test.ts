import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import type { Project } from "../common/model";
import { useProjectStore } from "./projectStore";
import { DRAFT_STORAGE_KEY, clearDraft, readDraft, restoreDraft, writeDraft } from "./recoveryDraft";
import { useSavedStateStore } from "./savedState";
import { asMap } from "../testing/maps";

const project: Project = {
  id: "p1",
  name: "P",
  mode: "essay",
  path: "/d/p.qlp",
  lastModified: "2026-01-01",
  tree: [{ id: "a", label: "A", icon: "FileText", depth: 1 }],
};

beforeEach(() => {
  localStorage.clear();
  const s = useProjectStore.getState();
  s.setCurrentProject(project);
  s.setDocuments(asMap({ a: { title: "A", content: "<p>stored</p>", notes: "", kind: "text" } }));
  s.setSelectedNode("a");
  s.setProjectMetadata(asMap({ thesis: "T" }));
  useEditorStore.setState({ content: "<p>typed</p>", currentSceneTitle: "A", sceneNotes: "n" });
});
afterEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

describe("writing and reading the draft", () => {
  it("writes nothing while the project is saved", () => {
    useSavedStateStore.setState({ isSaved: true });
    expect(writeDraft()).toBe(false);
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
  });

  it("carries the open page as typed, without changing the documents map", () => {
    useSavedStateStore.setState({ isSaved: false });
    expect(writeDraft()).toBe(true);
    const raw = JSON.parse(localStorage.getItem(DRAFT_STORAGE_KEY)!);
    expect(Object.keys(raw)).toEqual(["savedAt", "project", "documents", "metadata", "selectedNodeId"]);
    expect(readDraft()!.documents.get("a")!).toEqual({ title: "A", content: "<p>typed</p>", notes: "n", kind: "text" });
    expect(useProjectStore.getState().documents.get("a")!.content).toBe("<p>stored</p>");
  });

  it.each([
    ["not JSON", "{oops"],
    ["without documents", '{"savedAt":"x","project":{"id":"a"}}'],
    ["without a project id", '{"savedAt":"x","project":{},"documents":{}}'],
  ])("a stored value %s is no draft", (_name, stored) => {
    localStorage.setItem(DRAFT_STORAGE_KEY, stored);
    expect(readDraft()).toBeNull();
  });

  it("checks a stored draft: unknown modes, non-text members and duplicate tree ids", () => {
    localStorage.setItem(
      DRAFT_STORAGE_KEY,
      JSON.stringify({
        savedAt: "x",
        project: { id: "d", name: 3, mode: "poem", tree: [{ id: "a", depth: 5 }, { id: "a" }] },
        documents: { a: { title: 1, content: null }, junk: 4 },
        metadata: { k: "v", bad: 1 },
        selectedNodeId: 7,
      }),
    );
    expect(readDraft()).toEqual({
      savedAt: "x",
      project: { id: "d", name: "3", mode: "poem", lastModified: "", tree: [{ id: "a", label: "a", icon: "FileText", depth: 1 }] },
      documents: new Map([["a", { title: "1", content: "<p></p>", notes: "" }]]),
      metadata: new Map([["k", "v"]]),
      selectedNodeId: null,
    });
  });
});

it("restoring makes the draft the open, unsaved project and removes it", () => {
  useSavedStateStore.setState({ isSaved: false });
  writeDraft();
  const draft = readDraft()!;
  useProjectStore.getState().setCurrentProject(null);
  useSavedStateStore.setState({ isSaved: true });
  useUIStore.setState({ currentView: "welcome" });
  restoreDraft({ ...draft, selectedNodeId: null });
  const s = useProjectStore.getState();
  expect(s.currentProject).toEqual(project);
  expect(s.documents.get("a")!.content).toBe("<p>typed</p>");
  expect(s.projectMetadata).toEqual(new Map(Object.entries({ thesis: "T" })));
  expect(useUIStore.getState()).toMatchObject({ currentView: "editor", writingMode: "essay" });
  expect(useSavedStateStore.getState().isSaved).toBe(false);
  expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
  clearDraft();
});

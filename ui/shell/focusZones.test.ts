import { beforeEach, describe, expect, it } from "vitest";
import type { Project, TreeNode, WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { getDefaultDocumentsForMode, getDefaultTreeForMode, getFirstSelectedNodeId } from "../projects/writingModes";
import { chooseFocusZone, findZoneNode, normalizeZoneLabel, resolveFocusZone } from "./focusZones";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

const node = (id: string, label: string, children?: TreeNode[]): TreeNode => ({ id, label, icon: "FileText", depth: 1, children });

function startProject(mode: WritingModeId): void {
  const project: Project = { id: `p-${mode}`, name: "Test", mode, lastModified: "2026-01-01", tree: getDefaultTreeForMode(mode) };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(getDefaultDocumentsForMode(mode));
  store.setSelectedNode(getFirstSelectedNodeId(mode));
  useSavedStateStore.setState({ isSaved: true });
  useUIStore.setState({ writingMode: mode, focusMode: true });
}

const state = () => useProjectStore.getState();
const selected = () => state().selectedNodeId;
const topLabels = () => state().currentProject!.tree.map((n) => n.label);

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

describe("finding a zone's page", () => {
  it("normalises labels to lower-case letters and digits", () => {
    expect(normalizeZoneLabel("Meeting Notes 2!")).toBe("meetingnotes2");
    expect(normalizeZoneLabel("Café")).toBe("caf");
  });

  it("prefers an exact id anywhere to a label match earlier in the tree", () => {
    const tree = [node("m", "Meeting Notes 2"), node("f", "Folder", [node("notes", "Scratch")])];
    expect(findZoneNode(tree, "notes")?.id).toBe("notes");
    expect(findZoneNode([tree[0]], "notes")?.id).toBe("m");
  });

  it("tries only the alias keys of an aliased zone", () => {
    expect(resolveFocusZone([node("x", "Story Brainstorm")], "storyIdeas")?.id).toBe("x");
    expect(resolveFocusZone([node("storyIdeas", "Ideas")], "storyIdeas")).toBeUndefined();
  });
});

describe("chooseFocusZone", () => {
  it("in a book project selects the character list, and Daily goals returns to the normal layout", () => {
    startProject("book");
    chooseFocusZone("characterBuilder");
    expect(selected()).toBe("characters");
    expect(useUIStore.getState().focusMode).toBe(true);
    chooseFocusZone("dailyGoals");
    expect(selected()).toBe("goalsStats");
    expect(useUIStore.getState().focusMode).toBe(false);
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("adds a missing Goals & Stats page once, then finds it by its label", () => {
    startProject("writer");
    const before = topLabels().length;
    chooseFocusZone("dailyGoals");
    expect(topLabels()).toHaveLength(before + 1);
    const added = state().currentProject!.tree.at(-1)!;
    expect(added).toMatchObject({ label: "Goals & Stats", icon: "BarChart3", depth: 1 });
    expect(selected()).toBe(added.id);
    expect(useSavedStateStore.getState().isSaved).toBe(false);
    expect(useUIStore.getState().focusMode).toBe(false);

    useUIStore.setState({ focusMode: true });
    chooseFocusZone("dailyGoals");
    expect(topLabels()).toHaveLength(before + 1);
  });

  it("adds a text page for Reflect in a journal and stays in the focus layout", () => {
    startProject("journal");
    chooseFocusZone("reflect");
    const added = state().currentProject!.tree.at(-1)!;
    expect(added.label).toBe("Reflections");
    expect(state().documents.get(added.id)!.kind).toBe("text");
    expect(useUIStore.getState().focusMode).toBe(true);
  });

  it("makes a Sources / References page once the essay's sources node is gone", () => {
    startProject("essay");
    chooseFocusZone("sources");
    expect(selected()).toBe("sources");
    state().deleteTreeNode("sources");
    chooseFocusZone("sources");
    expect(topLabels().at(-1)).toBe("Sources / References");
  });

  it("does nothing without an open project", () => {
    chooseFocusZone("notes");
    expect(state().currentProject).toBeNull();
  });
});

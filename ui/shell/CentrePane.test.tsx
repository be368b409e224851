import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DocumentKind, Project, TreeNode } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { CenterPane } from "./CentrePane";
import { useUIStore } from "../common/uiStore";
import { asMap } from "../testing/maps";

const CHARACTERS = '{"type":"characters","characters":[]}';
const SHEET = '{"type":"sheet","rows":[["1"]]}';

function show(node: TreeNode, doc?: { content: string; kind?: DocumentKind }): void {
  const project: Project = { id: "p", name: "P", mode: "book", lastModified: "2026-01-01", tree: [node] };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(doc ? asMap({ [node.id]: { title: node.label, notes: "", ...doc } }) : new Map());
  store.setSelectedNode(node.id);
}

const node = (id: string, label: string): TreeNode => ({ id, label, icon: "FileText", depth: 1 });

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
});
afterEach(cleanup);

describe("CenterPane dispatch", () => {
  it.each<[string, TreeNode, { content: string; kind?: DocumentKind } | undefined, string]>([
    ["the goalsStats node", node("goalsStats", "Stats"), undefined, "goals-page"],
    ["a label with GOALS", node("g", "Weekly GOALS"), { content: "<p></p>" }, "goals-page"],
    ["kind sheet holding a character list", node("c", "Cast"), { content: CHARACTERS, kind: "sheet" }, "character-builder"],
    ["kind sources with broken content", node("s", "Refs"), { content: "{oops", kind: "sources" }, "citation-manager"],
    ["sheet content without a kind", node("t", "Budget"), { content: SHEET }, "sheet-editor"],
    ["a page without a document", node("x", "Draft"), undefined, "text-editor-pane"],
  ])("%s", (_what, tree, doc, testId) => {
    show(tree, doc);
    render(<CenterPane />);
    expect(screen.getByTestId(testId)).toBeTruthy();
    expect(screen.getByTestId("centre-pane").textContent).not.toContain('"type"');
  });
});

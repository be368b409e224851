import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { exportHost, exportHostModule } from "../testing/exportHost";
import { useAIStore } from "../ai/aiStore";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { openAnyPath } from "../projects/openAnyPath";
import { useSavedStateStore } from "../projects/savedState";
import { registerImporter } from "./registerImporter";

const projectBranch = vi.hoisted(() => ({ openProjectPath: vi.fn(async () => false) }));
vi.mock("../host", () => exportHostModule);
vi.mock("../projects/openProjectPath", () => projectBranch);

registerImporter();
const initialProject = useProjectStore.getState();
const initialUI = useUIStore.getState();

beforeEach(() => {
  exportHost.reset();
  localStorage.clear();
  useProjectStore.setState(initialProject, true);
  useUIStore.setState(initialUI, true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  projectBranch.openProjectPath.mockClear();
});

describe("openAnyPath", () => {
  it("imports a document as a new, unsaved project of one page", async () => {
    exportHost.files.set("C:\\Docs\\Chapter 1.final.md", "# Hello");
    useUIStore.setState({ currentView: "welcome", writingMode: "book" });
    const clearChat = vi.spyOn(useAIStore.getState(), "clearChat");
    await expect(openAnyPath("C:\\Docs\\Chapter 1.final.md")).resolves.toBe(true);
    const project = useProjectStore.getState();
    expect(project.currentProject).toMatchObject({
      name: "Chapter 1.final",
      mode: "document",
      tree: [{ id: "imported-main", label: "Chapter 1.final", icon: "FileText", depth: 1 }],
    });
    expect(project.currentProject?.path).toBeUndefined();
    expect(project.documents).toEqual(new Map([["imported-main", { title: "Chapter 1.final", content: "<h1>Hello</h1>", notes: "" }]]));
    expect(project.selectedNodeId).toBe("imported-main");
    expect(project.expandedNodeIds.size).toBe(0);
    expect(project.projectMetadata).toEqual(new Map());
    expect(project.recentProjects.find((p) => !p.pinned)?.name).toBe("Chapter 1.final");
    const ui = useUIStore.getState();
    expect([ui.currentView, ui.writingMode, useSavedStateStore.getState().isSaved]).toEqual(["editor", "document", false]);
    expect(clearChat).toHaveBeenCalled();
    expect(projectBranch.openProjectPath).not.toHaveBeenCalled();
  });

  it("makes one sheet page per worksheet, the first selected", async () => {
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([["b"]]), "Budget");
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([["p"]]), "Plan");
    exportHost.files.set("/w/book.xlsx", new Uint8Array(XLSX.write(book, { type: "array", bookType: "xlsx" })));
    await openAnyPath("/w/book.xlsx");
    const { currentProject, documents, selectedNodeId } = useProjectStore.getState();
    expect(currentProject?.tree.map((n) => [n.id, n.label, n.icon])).toEqual([
      ["imported-sheet-0", "Budget", "Table"],
      ["imported-sheet-1", "Plan", "Table"],
    ]);
    expect(documents.get("imported-sheet-1")).toEqual({ title: "Plan", content: '{"type":"sheet","rows":[["p"]]}', notes: "", kind: "sheet" });
    expect(selectedNodeId).toBe("imported-sheet-0");
  });

  it("gives a CSV one sheet page", async () => {
    exportHost.files.set("/w/t.csv", "a,b");
    await openAnyPath("/w/t.csv");
    expect(useProjectStore.getState().documents.get("imported-main")).toMatchObject({ kind: "sheet" });
    expect(useProjectStore.getState().currentProject?.tree[0]?.icon).toBe("Table");
  });

  it("changes nothing when the conversion fails", async () => {
    const zip = new JSZip();
    zip.file("other.xml", "<x/>");
    exportHost.files.set("/w/broken.docx", await zip.generateAsync({ type: "uint8array" }));
    const before = useProjectStore.getState();
    await expect(openAnyPath("/w/broken.docx")).rejects.toThrow("Invalid file: missing word/document.xml");
    expect(useProjectStore.getState()).toBe(before);
  });

  it.each(["/w/book.qlp", "/w/folder", "/w/report.pdf", "/w/README"])("hands %s to the project branch", async (path) => {
    await expect(openAnyPath(path)).resolves.toBe(false);
    expect(projectBranch.openProjectPath).toHaveBeenCalledWith(path);
  });
});

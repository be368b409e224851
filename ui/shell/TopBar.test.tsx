import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useEditorStore } from "../common/editorStore";
import type { Project } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";
import { asMap } from "../testing/maps";

const host = vi.hoisted(() => ({ setTitle: vi.fn(async (_title: string) => {}) }));
vi.mock("../host", () => host);

const actions = vi.hoisted(() => ({
  performSave: vi.fn(async () => {}),
  handleNew: vi.fn(async () => {}),
  handleOpen: vi.fn(async () => {}),
  handleCloseProject: vi.fn(async () => {}),
  handleExit: vi.fn(async () => {}),
  handleExport: vi.fn(async (_format: string) => {}),
  handleCompile: vi.fn(async (_format: string) => {}),
}));
vi.mock("./useProjectActions", () => ({ useProjectActions: () => actions }));

const { TopBar } = await import("./TopBar");

const words = (n: number) => `<p>${Array.from({ length: n }, () => "w").join(" ")}</p>`;

function openProject(name = "Harbour"): void {
  const project: Project = { id: "p", name, mode: "book", lastModified: "2026-01-01", tree: [] };
  const store = useProjectStore.getState();
  store.setCurrentProject(project);
  store.setDocuments(asMap({
    a: { title: "A", content: words(100), notes: "" },
    b: { title: "B", content: words(100), notes: "" },
    c: { title: "C", content: words(100), notes: "" },
  }));
  store.setSelectedNode("b");
}

const lastTitle = () => host.setTitle.mock.calls.at(-1)?.[0];

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  host.setTitle.mockClear();
  host.setTitle.mockImplementation(async () => {});
  Object.values(actions).forEach((fn) => fn.mockClear());
});
afterEach(cleanup);

describe("TopBar window title", () => {
  it("gains the bullet while unsaved and loses it after a save", () => {
    openProject();
    render(<TopBar />);
    expect(lastTitle()).toBe("Harbour — Quillary");
    act(() => useSavedStateStore.getState().setSaveStatus(false, false));
    expect(lastTitle()).toBe("Harbour • — Quillary");
    act(() => useSavedStateStore.getState().setSaveStatus(false, true));
    expect(lastTitle()).toBe("Harbour — Quillary");
  });

  it("follows the flag in the focus layout too, and ignores a refused title", () => {
    openProject("");
    useUIStore.setState({ focusMode: true });
    host.setTitle.mockImplementation(async () => {
      throw new Error("refused");
    });
    render(<TopBar />);
    expect(lastTitle()).toBe("Quillary");
    expect(screen.queryByTestId("word-total")).toBeNull();
    expect(screen.getByRole("button", { name: "Focus Mode" })).toBeTruthy();
  });
});

describe("TopBar word total and writing mode", () => {
  it("counts the stored pages but the open one, plus the live count", () => {
    openProject();
    useEditorStore.getState().setWordCount(150);
    render(<TopBar />);
    expect(screen.getByTestId("word-total").textContent).toBe("350 Words");
    act(() => useEditorStore.getState().setWordCount(151));
    expect(screen.getByTestId("word-total").textContent).toBe("351 Words");
  });

  it("changing the writing mode marks the project unsaved and keeps its pages", () => {
    openProject();
    render(<TopBar />);
    fireEvent.change(screen.getByLabelText("Writing mode"), { target: { value: "essay" } });
    expect(useUIStore.getState().writingMode).toBe("essay");
    expect(useProjectStore.getState().currentProject!.mode).toBe("essay");
    expect(screen.getByTestId("save-state").textContent).toBe("Unsaved");
    expect([...useProjectStore.getState().documents.keys()]).toEqual(["a", "b", "c"]);
  });
});

describe("FileMenu", () => {
  const menuButton = () => screen.getByRole("button", { name: "Menu" });

  it("opens with both lists collapsed, whatever was expanded before it closed", () => {
    openProject();
    render(<TopBar />);
    fireEvent.click(menuButton());
    fireEvent.click(screen.getByRole("menuitem", { name: "Export" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Compile Manuscript" }));
    const rows = screen.getAllByRole("menuitem").map((item) => item.textContent);
    expect(rows.indexOf("Excel (.xlsx)")).toBeLessThan(rows.indexOf("Compile Manuscript"));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByTestId("file-menu")).toBeNull();
    fireEvent.click(menuButton());
    expect(screen.getByRole("menuitem", { name: "Export" }).getAttribute("aria-expanded")).toBe("false");
    expect(screen.queryByRole("menuitem", { name: "Word (.docx)" })).toBeNull();
  });

  it("closes before the chosen export runs with its format", () => {
    openProject();
    render(<TopBar />);
    fireEvent.click(menuButton());
    fireEvent.click(screen.getByRole("menuitem", { name: "Export" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Spreadsheet (.csv)" }));
    expect(actions.handleExport).toHaveBeenCalledWith("csv");
    expect(screen.queryByTestId("file-menu")).toBeNull();
  });

  it("a press on the menu button itself closes the open menu", () => {
    openProject();
    render(<TopBar />);
    fireEvent.click(menuButton());
    fireEvent.mouseDown(menuButton());
    fireEvent.click(menuButton());
    expect(screen.queryByTestId("file-menu")).toBeNull();
  });

  it("Restore from Backup opens the dialog for the open project", () => {
    openProject();
    render(<TopBar />);
    fireEvent.click(menuButton());
    fireEvent.click(screen.getByRole("menuitem", { name: "Restore from Backup" }));
    expect(useUIStore.getState()).toMatchObject({ backupPageOpen: true, backupPageProjectPath: null });
  });
});

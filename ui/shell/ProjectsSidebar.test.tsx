import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Project } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { ProjectsSidebar } from "./ProjectsSidebar";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

const project = (id: string, path?: string): Project => ({ id, name: `Project ${id}`, mode: "book", lastModified: "2026-01-01", tree: [], path });

beforeEach(() => {
  useProjectStore.setState({ ...useProjectStore.getInitialState(), recentProjects: [] }, true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useProjectStore.getState().setCurrentProject(project("open", "/p/open.qlp"));
});
afterEach(cleanup);

describe("ProjectsSidebar renaming the project", () => {
  function rename(typed: string) {
    fireEvent.click(screen.getByLabelText("Rename project Project open"));
    const field = screen.getByLabelText("Project name");
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.keyDown(field, { key: "Enter" });
  }

  it.each(["   ", "  Project open  "])("ignores %j and leaves the project saved", (typed) => {
    render(<ProjectsSidebar />);
    rename(typed);
    expect(useProjectStore.getState().currentProject!.name).toBe("Project open");
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("Escape keeps the name, also when the removed field's blur follows at once", () => {
    render(<ProjectsSidebar />);
    fireEvent.click(screen.getByLabelText("Rename project Project open"));
    const field = screen.getByLabelText("Project name");
    fireEvent.change(field, { target: { value: "Harbour" } });
    act(() => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
      field.dispatchEvent(new FocusEvent("focusout", { bubbles: true }));
    });
    expect(screen.queryByLabelText("Project name")).toBeNull();
    expect(useProjectStore.getState().currentProject!.name).toBe("Project open");
    expect(useSavedStateStore.getState().isSaved).toBe(true);
  });

  it("takes a new trimmed name and marks the project unsaved", () => {
    render(<ProjectsSidebar />);
    rename("  Harbour ");
    expect(useProjectStore.getState().currentProject!.name).toBe("Harbour");
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });
});

describe("ProjectsSidebar Workspace list", () => {
  const openList = () => fireEvent.click(screen.getByRole("button", { name: /Workspace/ }));

  it("says so when there are no recent projects", () => {
    render(<ProjectsSidebar />);
    openList();
    expect(screen.getByText("No recent projects")).toBeTruthy();
    expect(screen.getByRole("menuitem", { name: /New Project/ })).toBeTruthy();
  });

  it("lists the first five, disables entries never saved and marks the open project", () => {
    const entries = [project("open", "/p/open.qlp"), project("draft"), ...Array.from({ length: 6 }, (_, i) => project(`r${i}`, `/p/r${i}.qlp`))];
    useProjectStore.setState({ recentProjects: entries });
    render(<ProjectsSidebar />);
    openList();
    const rows = screen.getAllByRole("menuitem").filter((row) => row.textContent?.startsWith("Project"));
    expect(rows.map((row) => row.textContent)).toEqual(["Project open", "Project draft", "Project r0", "Project r1", "Project r2"]);
    expect(rows[1].hasAttribute("disabled")).toBe(true);
    expect(rows[1].getAttribute("title")).toBe("Not saved to disk yet");
    expect(rows[0].className).toContain("bg-[#FFF3E6]");
    fireEvent.mouseDown(document.body);
    expect(screen.queryByText("Project r0")).toBeNull();
  });

  it("shows nothing while the left sidebar is collapsed", () => {
    useUIStore.setState({ leftSidebarCollapsed: true });
    render(<ProjectsSidebar />);
    expect(screen.queryByTestId("projects-sidebar")).toBeNull();
  });
});

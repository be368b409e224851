import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Project } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { readDraft } from "../projects/recoveryDraft";
import { ErrorBoundary } from "./ErrorBoundary";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

const project: Project = { id: "p1", name: "Harbour", mode: "document", lastModified: "2026-01-01", tree: [] };

let failing = true;
function Fragile() {
  if (failing) throw new Error("page exploded");
  return <p>back again</p>;
}

beforeEach(() => {
  failing = true;
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
});

describe("error screen", () => {
  it("replaces the view with the error and its message, and logs it", () => {
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(
      screen.getByText(
        "The app hit an unexpected error. Your work is kept in memory — head back to the dashboard and re-open your project, then save.",
      ),
    ).toBeTruthy();
    expect(screen.getByText("page exploded")).toBeTruthy();
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Back to dashboard", "Reload app"]);
    expect(console.error).toHaveBeenCalledWith("Unhandled render error:", expect.any(Error), expect.anything());
  });

  it("Back to dashboard keeps the unsaved work as a draft, then shows the start screen with no project", () => {
    useProjectStore.getState().setCurrentProject(project);
    useSavedStateStore.setState({ isSaved: false });
    useUIStore.setState({ currentView: "editor", isLocked: true });
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    failing = false;
    fireEvent.click(screen.getByText("Back to dashboard"));
    expect(readDraft()?.project.name).toBe("Harbour");
    expect(useProjectStore.getState().currentProject).toBeNull();
    const ui = useUIStore.getState();
    expect([ui.currentView, useSavedStateStore.getState().isSaved, ui.isLocked]).toEqual(["welcome", false, true]);
    expect(screen.getByText("back again")).toBeTruthy();
  });

  it("writes no draft for saved work, and comes back when the view fails again", () => {
    useProjectStore.getState().setCurrentProject(project);
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    fireEvent.click(screen.getByText("Back to dashboard"));
    expect(readDraft()).toBeNull();
    expect(screen.getByText("Something went wrong")).toBeTruthy();
  });
});

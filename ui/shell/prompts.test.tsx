import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ExitPrompt } from "./ExitPrompt";
import { UnsavedChangesPrompt, unsavedQuestion } from "./UnsavedChangesPrompt";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

afterEach(() => {
  cleanup();
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

const handlers = () => ({ a: vi.fn(), b: vi.fn(), c: vi.fn() });

describe("prompts", () => {
  it("the exit prompt asks its question and wires its three answers in order", () => {
    const h = handlers();
    render(<ExitPrompt open onSaveAndExit={h.a} onExitWithoutSaving={h.b} onCancel={h.c} />);
    expect(screen.getByText("Do you want to save your changes before exiting?")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    const labels = screen.getAllByRole("button").map((b) => b.textContent);
    expect(labels).toEqual(["Save / Exit", "Don't Save", "Cancel"]);
    screen.getAllByRole("button").forEach((b) => fireEvent.click(b));
    expect([h.a, h.b, h.c].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
  });

  it.each([
    ["close", "Do you want to save your changes before closing this project?"],
    ["new", "Do you want to save your changes before starting a new project?"],
  ] as const)("the unsaved-changes prompt for %s is a named dialog", (action, question) => {
    const h = handlers();
    render(<UnsavedChangesPrompt open message={unsavedQuestion(action)} onSave={h.a} onDontSave={h.b} onCancel={h.c} />);
    expect(screen.getByRole("dialog", { name: "Unsaved changes" }).textContent).toContain(question);
  });

  it("disables every answer while a save runs, and ignores the backdrop", () => {
    useSavedStateStore.getState().setSaveStatus(true, false);
    const h = handlers();
    render(<ExitPrompt open onSaveAndExit={h.a} onExitWithoutSaving={h.b} onCancel={h.c} />);
    const buttons = screen.getAllByRole("button") as HTMLButtonElement[];
    expect(buttons[0].textContent).toBe("Saving…");
    expect(buttons.every((b) => b.disabled)).toBe(true);
    fireEvent.click(screen.getByTestId("exit-prompt"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(useUIStore.getState().exitConfirmOpen).toBe(false);
    expect(h.c).not.toHaveBeenCalled();
  });

  it("shows nothing while closed", () => {
    const h = handlers();
    const { container } = render(<ExitPrompt open={false} onSaveAndExit={h.a} onExitWithoutSaving={h.b} onCancel={h.c} />);
    expect(container.innerHTML).toBe("");
  });
});

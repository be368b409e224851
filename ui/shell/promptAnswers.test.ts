import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const host = vi.hoisted(() => ({ closeWindow: vi.fn(), destroyWindow: vi.fn() }));
const project = vi.hoisted(() => ({ setCurrentProject: vi.fn() }));
vi.mock("../host", () => host);
vi.mock("../projects/projectStore", () => ({ useProjectStore: { getState: () => project } }));

import { cancelExit, cancelUnsavedPrompt, discardAndClose, exitWithoutSaving, saveAndClose, saveAndExit } from "./promptAnswers";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

/** A save that ends with the given saved flag, as the pipeline does (failed or cancelled: false). */
const saveEndingSaved = (saved: boolean) =>
  vi.fn(async () => {
    useSavedStateStore.getState().setSaveStatus(false, saved);
  });

beforeEach(() => {
  host.closeWindow.mockResolvedValue(undefined);
  host.destroyWindow.mockResolvedValue(undefined);
  useSavedStateStore.setState({ isSaved: false });
  useUIStore.setState({ currentView: "editor" });
});
afterEach(() => {
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  vi.clearAllMocks();
});

describe("exit prompt", () => {
  it.each([
    ["a save that succeeds closes the window", true, 1],
    ["a save that fails or is cancelled keeps the program open", false, 0],
  ])("Save / Exit: %s", async (_name, saved, closes) => {
    useUIStore.getState().setExitConfirmOpen(true);
    await saveAndExit(saveEndingSaved(saved));
    expect(useUIStore.getState().exitConfirmOpen).toBe(false);
    expect(host.closeWindow).toHaveBeenCalledTimes(closes);
  });

  it("Save / Exit ignores a window call that fails", async () => {
    host.closeWindow.mockRejectedValue(new Error("gone"));
    await expect(saveAndExit(saveEndingSaved(true))).resolves.toBeUndefined();
  });

  it("Don't Save destroys the window without saving or closing the project", async () => {
    useUIStore.getState().setExitConfirmOpen(true);
    await exitWithoutSaving();
    expect(host.destroyWindow).toHaveBeenCalledTimes(1);
    expect(project.setCurrentProject).not.toHaveBeenCalled();
    expect(useUIStore.getState().exitConfirmOpen).toBe(false);
  });

  it("Don't Save falls back to the start screen with no project when destroying fails", async () => {
    host.destroyWindow.mockRejectedValue(new Error("refused"));
    await exitWithoutSaving();
    expect(project.setCurrentProject).toHaveBeenCalledWith(null);
    expect(useUIStore.getState().currentView).toBe("welcome");
  });

  it("Cancel only closes the prompt", () => {
    useUIStore.getState().setExitConfirmOpen(true);
    cancelExit();
    expect(useUIStore.getState()).toMatchObject({ exitConfirmOpen: false, currentView: "editor" });
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });
});

describe("unsaved-changes prompt", () => {
  it("Save that succeeds closes the project and shows the start screen", async () => {
    useUIStore.getState().setUnsavedPromptAction("close");
    await saveAndClose(saveEndingSaved(true));
    expect(project.setCurrentProject).toHaveBeenCalledWith(null);
    expect(useUIStore.getState()).toMatchObject({ unsavedPromptAction: null, currentView: "welcome" });
  });

  it("Save that does not end saved keeps the prompt and the project open", async () => {
    useUIStore.getState().setUnsavedPromptAction("new");
    await saveAndClose(saveEndingSaved(false));
    expect(project.setCurrentProject).not.toHaveBeenCalled();
    expect(useUIStore.getState()).toMatchObject({ unsavedPromptAction: "new", currentView: "editor" });
  });

  it("Don't Save leaves the saved flag clear", () => {
    useUIStore.getState().setUnsavedPromptAction("close");
    discardAndClose();
    expect(useUIStore.getState()).toMatchObject({ unsavedPromptAction: null, currentView: "welcome" });
    expect(useSavedStateStore.getState().isSaved).toBe(false);
  });

  it("Cancel keeps the project open", () => {
    useUIStore.getState().setUnsavedPromptAction("close");
    cancelUnsavedPrompt();
    expect(project.setCurrentProject).not.toHaveBeenCalled();
    expect(useUIStore.getState()).toMatchObject({ unsavedPromptAction: null, currentView: "editor" });
  });
});

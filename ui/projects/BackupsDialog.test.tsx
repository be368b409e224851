import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useUIStore } from "../shell/uiStore";
import type { Project } from "./model";
import { useProjectStore } from "./projectStore";

vi.mock("./backups", () => ({
  listBackups: vi.fn(async () => ["2026-02-23T10-15-30-123Z"]),
  restoreBackup: vi.fn(async () => {}),
  formatBackupName: (name: string) => `label of ${name}`,
}));

const { BackupsDialog, NO_PROJECT_TEXT } = await import("./BackupsDialog");
const { showsLockSwitch } = await import("./backupsDialogRules");

function openProject(path?: string): void {
  const project: Project = { id: "p", name: "Harbour", mode: "book", lastModified: "2026-01-01", tree: [], path };
  useProjectStore.getState().setCurrentProject(project);
}

async function showDialog(path?: string) {
  useUIStore.getState().openBackupPage(path);
  render(<BackupsDialog />);
  await act(async () => {});
}

const lockButton = () => screen.queryByRole("button", { name: /Lock document|Locked/ });

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
});
afterEach(cleanup);

describe("the lock switch", () => {
  it.each([
    [true, false, true],
    [false, false, false],
    [false, true, true],
    [true, true, true],
  ])("open project shown %s, locked %s: switch shown %s", (shown, locked, expected) => {
    expect(showsLockSwitch(shown, locked)).toBe(expected);
  });

  it("locks and unlocks the open project on disk", async () => {
    openProject("/home/u/Harbour.qlp");
    await showDialog();
    fireEvent.click(lockButton()!);
    expect(useUIStore.getState().isLocked).toBe(true);
    expect(lockButton()!.textContent).toContain("Locked");
    fireEvent.click(lockButton()!);
    expect(useUIStore.getState().isLocked).toBe(false);
  });

  it("offers no lock for a project never saved, but can release a lock taken earlier", async () => {
    openProject(undefined);
    await showDialog();
    expect(screen.getByText(NO_PROJECT_TEXT)).toBeTruthy();
    expect(lockButton()).toBeNull();
    cleanup();

    useUIStore.setState({ isLocked: true });
    await showDialog();
    fireEvent.click(lockButton()!);
    expect(useUIStore.getState().isLocked).toBe(false);
  });

  it("shows no lock for another project's backups unless the lock is on", async () => {
    await showDialog("/home/u/Other.qlp");
    expect(screen.getByText("Other.qlp")).toBeTruthy();
    expect(screen.getByTitle("2026-02-23T10-15-30-123Z").textContent).toBe("label of 2026-02-23T10-15-30-123Z");
    expect(lockButton()).toBeNull();
  });
});

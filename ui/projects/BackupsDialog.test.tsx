import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useUIStore } from "../common/uiStore";
import { HostError } from "../host/bridge";
import type { Project } from "../common/model";
import { useProjectStore } from "./projectStore";

vi.mock("./storage/backups", () => ({
  listBackups: vi.fn(async () => ["2026-02-23T10-15-30-123Z"]),
  restoreBackup: vi.fn(async () => {}),
  formatBackupName: (name: string) => `label of ${name}`,
}));
vi.mock("./storage/projectFile", () => ({ loadProject: vi.fn(async () => ({ project: "loaded" })) }));
vi.mock("./hydrateProject", () => ({ hydrateProject: vi.fn() }));

const backups = await import("./storage/backups");
const { loadProject } = await import("./storage/projectFile");
const { hydrateProject } = await import("./hydrateProject");

const { BackupsDialog, NO_PROJECT_TEXT } = await import("./BackupsDialog");
const { showsLockSwitch } = await import("./storage/backupsDialogRules");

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
  vi.clearAllMocks();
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

describe("restoring a backup", () => {
  const NAME = "2026-02-23T10-15-30-123Z";
  const restoreButton = () => screen.getByRole("button", { name: `Restore label of ${NAME}` });

  it("restores over the open project, reloads it in the restore form and closes", async () => {
    openProject("/home/u/Harbour.qlp");
    await showDialog();
    await act(async () => fireEvent.click(restoreButton()));
    expect(backups.restoreBackup).toHaveBeenCalledWith("/home/u/Harbour.qlp", NAME);
    expect(loadProject).toHaveBeenCalledWith("/home/u/Harbour.qlp");
    expect(hydrateProject).toHaveBeenCalledWith({ project: "loaded" }, "/home/u/Harbour.qlp", "restore");
    expect(useUIStore.getState().backupPageOpen).toBe(false);
  });

  it("restores another project's file without opening it", async () => {
    openProject("/home/u/Harbour.qlp");
    await showDialog("/home/u/Other.qlp");
    await act(async () => fireEvent.click(restoreButton()));
    expect(backups.restoreBackup).toHaveBeenCalledWith("/home/u/Other.qlp", NAME);
    expect(loadProject).not.toHaveBeenCalled();
    expect(hydrateProject).not.toHaveBeenCalled();
    expect(useUIStore.getState().backupPageOpen).toBe(false);
  });

  it("stays open with the error of a failed restore, and its buttons usable again", async () => {
    vi.mocked(backups.restoreBackup).mockRejectedValueOnce(new Error(`Backup not found: ${NAME}`));
    openProject("/home/u/Harbour.qlp");
    await showDialog();
    await act(async () => fireEvent.click(restoreButton()));
    expect(useUIStore.getState().backupPageOpen).toBe(true);
    expect(screen.getByText(`Backup not found: ${NAME}`)).toBeTruthy();
    expect(hydrateProject).not.toHaveBeenCalled();
    expect((restoreButton() as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows a list that cannot be read as its error above the empty-list text", async () => {
    vi.mocked(backups.listBackups).mockRejectedValueOnce(new HostError("cannot read the folder /home/u/_backups"));
    openProject("/home/u/Harbour.qlp");
    await showDialog();
    // The host's words alone, never the class name of the failure.
    expect(screen.getByTestId("backups-dialog").textContent).not.toContain("HostError");
    expect(screen.getByText("cannot read the folder /home/u/_backups")).toBeTruthy();
    expect(screen.getByText("No backups yet. Backups are created when you save.")).toBeTruthy();
  });
});

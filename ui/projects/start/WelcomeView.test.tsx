import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";

type DropHandler = (event: { type: string; paths?: string[] }) => void;
const host = vi.hoisted(() => ({
  drop: null as DropHandler | null,
  getVersion: vi.fn(),
  onDragDropEvent: vi.fn(),
  message: vi.fn(),
  openDialog: vi.fn(),
}));
vi.mock("../../host", () => ({
  getVersion: host.getVersion,
  onDragDropEvent: host.onDragDropEvent,
  message: host.message,
  openDialog: host.openDialog,
}));
const opener = vi.hoisted(() => ({ openAnyPath: vi.fn(), OPEN_ANYTHING_FILTERS: [] }));
vi.mock("../openAnyPath", () => opener);

import { useSettingsStore } from "../../settings/settingsStore";
import { useDraftClearing } from "../../shell/useAppLifecycle";
import { useUIStore } from "../../common/uiStore";
import type { Project } from "../../common/model";
import { useProjectStore } from "../projectStore";
import { DRAFT_STORAGE_KEY, type RecoveryDraft } from "../recoveryDraft";
import { RecentProjectsPanel } from "./ContinueWritingPanel";
import { WelcomeView as View, type WelcomeViewProps } from "./WelcomeView";

/** The start screen as the shell mounts it: the default mode and the gear from the settings store. */
function WelcomeView(props: WelcomeViewProps) {
  return (
    <View
      defaultMode={useSettingsStore.getState().defaultMode}
      onOpenSettings={() => useSettingsStore.getState().setSettingsOpen(true)}
      {...props}
    />
  );
}
import { useSavedStateStore } from "../savedState";
import { compactJson } from "../storage/orderedJson";
import { asMap } from "../../testing/maps";

const project = (over: Partial<Project> = {}): Project => ({
  id: "p1",
  name: "Harbour",
  mode: "document",
  lastModified: "2026-01-01",
  tree: [{ id: "a", label: "A", icon: "FileText", depth: 1 }],
  ...over,
});

const draft: RecoveryDraft = {
  savedAt: "2026-03-04T05:06:07.000Z",
  project: project(),
  documents: asMap({ a: { title: "A", content: "<p>kept words</p>", notes: "" } }),
  metadata: new Map(),
  selectedNodeId: "a",
};

/** The root's order: the start screen renders (and reads the draft) before the root removes it. */
function WithRoot() {
  useDraftClearing();
  return <WelcomeView />;
}

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  host.drop = null;
  host.getVersion.mockRejectedValue(new Error("outside the shell"));
  host.onDragDropEvent.mockImplementation(async (handler: DropHandler) => {
    host.drop = handler;
    return () => (host.drop = null);
  });
  opener.openAnyPath.mockResolvedValue(true);
});
afterEach(() => {
  cleanup();
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
});

describe("recovery banner", () => {
  it("offers the draft of an earlier run although the root removes it from storage at start", () => {
    localStorage.setItem(DRAFT_STORAGE_KEY, compactJson(draft));
    render(<WithRoot />);
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
    const banner = screen.getByTestId("draft-recovery-banner");
    const when = new Date(draft.savedAt).toLocaleString();
    expect(banner.textContent).toContain(`Recovered unsaved work on Harbour from ${when}.`);
    expect(within(banner).getByText("Harbour").tagName).toBe("STRONG");

    fireEvent.click(within(banner).getByText("Restore"));
    expect(useProjectStore.getState().currentProject?.id).toBe("p1");
    expect(useProjectStore.getState().documents.get("a")!.content).toBe("<p>kept words</p>");
    expect([useUIStore.getState().currentView, useSavedStateStore.getState().isSaved]).toEqual(["editor", false]);
  });

  it("Discard removes the draft and the banner", () => {
    useSavedStateStore.setState({ isSaved: false });
    localStorage.setItem(DRAFT_STORAGE_KEY, compactJson(draft));
    render(<WithRoot />);
    fireEvent.click(screen.getByLabelText("Discard recovered draft"));
    expect(screen.queryByTestId("draft-recovery-banner")).toBeNull();
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
  });

  it("shows no banner without a usable draft", () => {
    localStorage.setItem(DRAFT_STORAGE_KEY, "not json");
    render(<WithRoot />);
    expect(screen.queryByTestId("draft-recovery-banner")).toBeNull();
  });
});

describe("start screen", () => {
  it("preselects the default mode once, and Start Writing starts a project of the selected mode", () => {
    useSettingsStore.setState({ defaultMode: "journal" });
    render(<WelcomeView />);
    const pressed = () => screen.getAllByRole("button", { pressed: true }).map((b) => b.textContent);
    expect(pressed()[0]).toMatch(/^Journal Mode/);
    act(() => useSettingsStore.setState({ defaultMode: "essay" }));
    expect(pressed()[0]).toMatch(/^Journal Mode/);
    fireEvent.click(screen.getByText("Start Writing"));
    const open = useProjectStore.getState().currentProject;
    expect([open?.mode, open?.name, useUIStore.getState().currentView]).toEqual(["journal", "Untitled Project", "editor"]);
  });

  it("lists the five mode cards in their order and opens the Settings dialog", () => {
    render(<WelcomeView />);
    const cards = screen.getAllByRole("button", { pressed: false }).concat(screen.getAllByRole("button", { pressed: true }));
    expect(cards.map((b) => b.textContent?.split(" Mode")[0]).sort()).toEqual(["Book", "Document", "Essay", "Journal", "Writer"]);
    fireEvent.click(screen.getByLabelText("Settings"));
    expect(useSettingsStore.getState().settingsOpen).toBe(true);
  });

  it("draws the example cards once its first frame is painted, and each opens its example", async () => {
    render(<WelcomeView />);
    expect(screen.queryByText("Example Book")).toBeNull(); // not in the first frame
    fireEvent.click(await screen.findByText("Example Book"));
    expect(useProjectStore.getState().currentProject?.name).toBe("Example Book");
    expect(screen.getAllByText(/^Example /).length).toBeGreaterThan(1);
  });

  it("shows the drop layer while files are dragged and opens the dropped project", async () => {
    render(<WelcomeView />);
    await act(async () => {});
    act(() => host.drop?.({ type: "enter", paths: [] }));
    expect(screen.getByTestId("file-drop-overlay").textContent).toContain("Drop your project to open it");
    act(() => host.drop?.({ type: "leave" }));
    expect(screen.queryByTestId("file-drop-overlay")).toBeNull();
    act(() => host.drop?.({ type: "over", paths: [] }));
    await act(async () => host.drop?.({ type: "drop", paths: ["/w/notes.txt", "/w/story.QLP"] }));
    expect(screen.queryByTestId("file-drop-overlay")).toBeNull();
    expect(opener.openAnyPath).toHaveBeenCalledWith("/w/story.QLP");
  });

  it("takes no drops once the screen is gone", async () => {
    const view = render(<WelcomeView />);
    await act(async () => {});
    view.unmount();
    expect(host.drop).toBeNull();
  });

  it("shows no version outside the desktop shell, and the version inside it", async () => {
    const first = render(<WelcomeView />);
    await act(async () => {});
    expect(first.container.textContent).not.toContain("Quillary v");
    first.unmount();
    host.getVersion.mockResolvedValue("1.2.3");
    render(<WelcomeView />);
    await act(async () => {});
    expect(screen.getByTestId("account-status-line").textContent).toBe("• Quillary v1.2.3 ");
  });

  it("shows the account state it is given, and its buttons open the account dialog", async () => {
    host.getVersion.mockResolvedValue("1.2.3");
    const onOpenAccount = vi.fn();
    const view = render(<WelcomeView account={{ signedIn: false, model: "gpt-oss:20b", onOpenAccount }} />);
    await act(async () => {});
    const line = () => screen.getByTestId("account-status-line");
    expect(line().textContent).toBe("• Quillary v1.2.3 • AI: Not connected• Not Signed In — sign in to Vantor to enable AI tools");
    fireEvent.click(screen.getByRole("button", { name: "sign in to Vantor" }));
    view.rerender(<WelcomeView account={{ signedIn: true, model: "<b>m</b>", onOpenAccount }} />);
    expect(line().textContent).toBe("• Quillary v1.2.3 • AI Status: <b>m</b>• Signed In• Account");
    expect(line().querySelector("b")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    expect(onOpenAccount).toHaveBeenCalledTimes(2);
  });
});

describe("Continue Writing panel", () => {
  const entries = (count: number): Project[] =>
    Array.from({ length: count }, (_, i) => project({ id: `e${i}`, name: `Entry ${i}` }));

  it.each([
    [3, false],
    [4, true],
  ])("with %i entries shows View All: %s", (count, hasButton) => {
    useProjectStore.setState({ recentProjects: entries(count) });
    render(<RecentProjectsPanel compact />);
    expect(screen.getAllByTestId("recent-project-entry")).toHaveLength(3);
    expect(screen.queryByLabelText("View all projects") !== null).toBe(hasButton);
  });

  it("View All shows every entry and turns into Show Less", () => {
    useProjectStore.setState({ recentProjects: entries(4) });
    render(<RecentProjectsPanel compact />);
    fireEvent.click(screen.getByLabelText("View all projects"));
    expect(screen.getAllByTestId("recent-project-entry")).toHaveLength(4);
    expect(screen.getByLabelText("Show fewer projects").textContent).toBe("Show Less");
  });

  it("shows each entry's words and progress, the logo on the first one only", () => {
    useProjectStore.setState({
      recentProjects: [project({ id: "a", name: "Bare" }), project({ id: "b", name: "Counted", wordCount: 1234, progressPercent: 42 })],
    });
    render(<RecentProjectsPanel compact />);
    const [bare, counted] = screen.getAllByTestId("recent-project-entry");
    expect(bare.textContent).toContain("— words");
    expect(bare.textContent).toContain("0%");
    expect(bare.querySelector("img")).not.toBeNull();
    expect(counted.textContent).toContain(`${(1234).toLocaleString()} words`);
    expect(counted.textContent).toContain("42%");
    expect(counted.querySelector("img")).toBeNull();
  });

  it("removes and pins entries without opening them; History only for an entry with a path", () => {
    useProjectStore.setState({ recentProjects: [project({ id: "a", name: "Kept", path: "/w/kept.qlp" }), project({ id: "b", name: "Gone" })] });
    render(<RecentProjectsPanel compact />);
    expect(screen.getAllByLabelText("History")).toHaveLength(1);
    fireEvent.click(screen.getByLabelText("History"));
    expect(useUIStore.getState().backupPageProjectPath).toBe("/w/kept.qlp");
    fireEvent.click(screen.getByLabelText("Pin Kept"));
    expect(screen.getByLabelText("Unpin Kept").getAttribute("title")).toBe("Unpin from top");
    fireEvent.click(screen.getAllByLabelText("Remove")[1]);
    expect(useProjectStore.getState().recentProjects.map((e) => e.name)).toEqual(["Kept"]);
    expect(useProjectStore.getState().currentProject).toBeNull();
    fireEvent.click(screen.getAllByLabelText("Remove")[0]);
    expect(screen.getByText("No recent projects yet")).toBeTruthy();
  });
});

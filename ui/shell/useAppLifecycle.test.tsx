import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";

type Handler = (event: { preventDefault(): void }) => void;
const host = vi.hoisted(() => ({
  closeHandlers: [] as Handler[],
  events: new Map<string, (event: { payload: unknown }) => void>(),
  calls: [] as string[],
  launchAnswer: null as string | null,
  onCloseRequested: vi.fn(),
  launchFile: vi.fn(),
  listen: vi.fn(),
  message: vi.fn(),
}));
vi.mock("../host", () => ({
  onCloseRequested: host.onCloseRequested,
  launchFile: host.launchFile,
  listen: host.listen,
  message: host.message,
}));
const opener = vi.hoisted(() => ({ openAnyPath: vi.fn() }));
vi.mock("../projects/openAnyPath", () => opener);

import { useEditorStore } from "../common/editorStore";
import type { Project } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { stopAutoSave, useAutoSave } from "../projects/savedState";
import { DRAFT_STORAGE_KEY, readDraft } from "../projects/recoveryDraft";
import { useSettingsStore } from "../settings/settingsStore";
import { resetLaunchHandoverForTests } from "./launchHandover";
import { useUIStore } from "../common/uiStore";
import {
  DRAFT_INTERVAL_MS,
  useCloseRequest,
  useDraftClearing,
  useDraftTimer,
  useLaunchHandover,
  useSessionBaseline,
} from "./useAppLifecycle";
import { useSavedStateStore } from "../projects/savedState";
import { asMap } from "../testing/maps";

const project = (over: Partial<Project> = {}): Project => ({
  id: "p1",
  name: "Harbour",
  mode: "document",
  lastModified: "2026-01-01",
  tree: [{ id: "a", label: "A", icon: "FileText", depth: 1 }],
  ...over,
});

const flush = () => act(async () => {});
// Timer ticks run the save through promises: let them settle inside the tick.
const tick = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  host.closeHandlers.length = 0;
  host.events.clear();
  host.calls.length = 0;
  host.launchAnswer = null;
  host.onCloseRequested.mockImplementation(async (handler: Handler) => {
    host.closeHandlers.push(handler);
    return () => host.closeHandlers.splice(host.closeHandlers.indexOf(handler), 1);
  });
  host.launchFile.mockImplementation(async () => {
    host.calls.push("launch_file");
    return host.launchAnswer;
  });
  host.listen.mockImplementation(async (name: string, handler: (event: { payload: unknown }) => void) => {
    host.calls.push(`listen ${name}`);
    host.events.set(name, handler);
    return () => host.events.delete(name);
  });
  opener.openAnyPath.mockImplementation(async (path: string) => {
    host.calls.push(`open ${path}`);
    return true;
  });
  resetLaunchHandoverForTests();
});

afterEach(() => {
  cleanup();
  stopAutoSave();
  vi.useRealTimers();
  useUIStore.setState(useUIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
});

describe("auto-save", () => {
  function mountAutoSave() {
    const save = vi.fn(async () => "saved" as const);
    function Probe() {
      useAutoSave(save, useSettingsStore((s) => s.autoSaveIntervalSec));
      return null;
    }
    render(<Probe />);
    return save;
  }

  it("saves every interval while a project with a path is open, also when nothing changed", async () => {
    vi.useFakeTimers();
    useSettingsStore.setState({ autoSaveIntervalSec: 30 });
    useProjectStore.getState().setCurrentProject(project({ path: "/w/h.qlp" }));
    const save = mountAutoSave();
    await tick(29_999);
    expect(save).not.toHaveBeenCalled();
    await tick(1);
    await tick(30_000);
    expect(save).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["the page's text", () => useEditorStore.getState().setContent("<p>more</p>")],
    ["the page's title", () => useEditorStore.getState().setCurrentSceneTitle("Dawn")],
    ["the scene notes", () => useEditorStore.getState().setSceneNotes("note")],
    ["the saved flag", () => useSavedStateStore.getState().setSaveStatus(false, false)],
    ["the path", () => useProjectStore.getState().setCurrentProject(project({ path: "/w/other.qlp" }))],
  ])("a change of %s starts a full period afresh", async (_what, change) => {
    vi.useFakeTimers();
    useSettingsStore.setState({ autoSaveIntervalSec: 30 });
    useProjectStore.getState().setCurrentProject(project({ path: "/w/h.qlp" }));
    const save = mountAutoSave();
    await tick(20_000);
    act(change);
    await tick(29_000);
    expect(save).not.toHaveBeenCalled();
    await tick(1_000);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a project without a path", project(), 30],
    ["an interval of 0", project({ path: "/w/h.qlp" }), 0],
    ["no open project", null, 30],
  ])("does not run for %s", async (_what, open, interval) => {
    vi.useFakeTimers();
    useSettingsStore.setState({ autoSaveIntervalSec: interval });
    useProjectStore.getState().setCurrentProject(open);
    const save = mountAutoSave();
    await tick(120_000);
    expect(save).not.toHaveBeenCalled();
  });

  it("starts with the new period at once when the interval is switched on, and stops when the project closes", async () => {
    vi.useFakeTimers();
    useSettingsStore.setState({ autoSaveIntervalSec: 0 });
    useProjectStore.getState().setCurrentProject(project({ path: "/w/h.qlp" }));
    const save = mountAutoSave();
    act(() => useSettingsStore.setState({ autoSaveIntervalSec: 15 }));
    await tick(15_000);
    expect(save).toHaveBeenCalledTimes(1);
    act(() => useProjectStore.getState().setCurrentProject(null));
    await tick(60_000);
    expect(save).toHaveBeenCalledTimes(1);
  });
});

describe("recovery draft", () => {
  function mountDraftWork() {
    function Probe() {
      useDraftTimer();
      useDraftClearing();
      return null;
    }
    return render(<Probe />);
  }

  it("writes every 20 s while unsaved, restarting the period whenever the project record is replaced", () => {
    vi.useFakeTimers();
    useProjectStore.getState().setCurrentProject(project());
    useSavedStateStore.getState().setSaveStatus(false, false);
    mountDraftWork();
    act(() => vi.advanceTimersByTime(15_000));
    // A rename replaces the record: the first write comes a full period after it.
    act(() => useProjectStore.getState().setCurrentProject(project({ name: "Renamed" })));
    act(() => vi.advanceTimersByTime(19_999));
    expect(readDraft()).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(readDraft()?.project.name).toBe("Renamed");
  });

  it("a change of the page tree also restarts the period", () => {
    vi.useFakeTimers();
    useProjectStore.getState().setCurrentProject(project());
    useSavedStateStore.getState().setSaveStatus(false, false);
    mountDraftWork();
    act(() => vi.advanceTimersByTime(15_000));
    act(() => useProjectStore.getState().renameTreeNode("a", "Renamed page"));
    act(() => vi.advanceTimersByTime(15_000));
    expect(readDraft()).toBeNull();
    act(() => vi.advanceTimersByTime(5_000));
    expect(readDraft()?.project.tree[0].label).toBe("Renamed page");
  });

  it("writes nothing while saved and stops when the project closes", () => {
    vi.useFakeTimers();
    useProjectStore.getState().setCurrentProject(project());
    mountDraftWork();
    act(() => vi.advanceTimersByTime(DRAFT_INTERVAL_MS));
    expect(readDraft()).toBeNull();
    act(() => useSavedStateStore.getState().setSaveStatus(false, false));
    act(() => useProjectStore.getState().setCurrentProject(null));
    act(() => vi.advanceTimersByTime(DRAFT_INTERVAL_MS * 3));
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
  });

  it("removes the stored draft at start and whenever the project becomes saved", () => {
    localStorage.setItem(DRAFT_STORAGE_KEY, "{}");
    mountDraftWork();
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
    act(() => useSavedStateStore.getState().setSaveStatus(false, false));
    localStorage.setItem(DRAFT_STORAGE_KEY, "{}");
    act(() => useSavedStateStore.getState().setSaveStatus(true, false));
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).not.toBeNull();
    act(() => useSavedStateStore.getState().setSaveStatus(false, true));
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
  });
});

describe("close request", () => {
  async function mountClose() {
    function Probe() {
      useCloseRequest();
      return null;
    }
    const view = render(<Probe />);
    await flush();
    return view;
  }
  const request = () => {
    const event = { preventDefault: vi.fn() };
    host.closeHandlers.forEach((handler) => handler(event));
    return event;
  };

  it("lets the close go ahead while saved", async () => {
    await mountClose();
    expect(request().preventDefault).not.toHaveBeenCalled();
    expect(useUIStore.getState().exitConfirmOpen).toBe(false);
  });

  it("with unsaved work keeps the window, writes a draft and opens the exit prompt", async () => {
    useProjectStore.getState().setCurrentProject(project());
    useSavedStateStore.getState().setSaveStatus(false, false);
    await mountClose();
    expect(request().preventDefault).toHaveBeenCalledTimes(1);
    expect(readDraft()?.project.id).toBe("p1");
    expect(useUIStore.getState().exitConfirmOpen).toBe(true);
  });

  it("on the start screen after Don't Save asks again but writes no draft", async () => {
    useSavedStateStore.getState().setSaveStatus(false, false);
    await mountClose();
    expect(request().preventDefault).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(DRAFT_STORAGE_KEY)).toBeNull();
    expect(useUIStore.getState().exitConfirmOpen).toBe(true);
  });

  it("removes the subscription at unmount, also one that completes late", async () => {
    let finish: (stop: () => void) => void = () => {};
    const stop = vi.fn();
    host.onCloseRequested.mockImplementationOnce(() => new Promise((resolve) => (finish = resolve)));
    function Probe() {
      useCloseRequest();
      return null;
    }
    const view = render(<Probe />);
    view.unmount();
    await act(async () => finish(stop));
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it("ignores a subscription that fails", async () => {
    host.onCloseRequested.mockRejectedValueOnce(new Error("outside the shell"));
    await expect(mountClose()).resolves.toBeTruthy();
  });
});

describe("project handed over by the host", () => {
  function Probe() {
    useLaunchHandover();
    return null;
  }

  it("opens the launch file and only then listens for later launches", async () => {
    host.launchAnswer = "/w/start.qlp";
    render(<Probe />);
    await flush();
    expect(host.calls).toEqual(["launch_file", "open /w/start.qlp", "listen open-qlp-file"]);
    act(() => host.events.get("open-qlp-file")?.({ payload: "/w/second.qlp" }));
    await flush();
    expect(host.calls.at(-1)).toBe("open /w/second.qlp");
  });

  it("a hand-over sent while the launch file is still opening is not seen", async () => {
    host.launchAnswer = "/w/start.qlp";
    let finishOpen: (value: boolean) => void = () => {};
    opener.openAnyPath.mockImplementationOnce(() => new Promise((resolve) => (finishOpen = resolve)));
    render(<Probe />);
    await flush();
    expect(host.events.has("open-qlp-file")).toBe(false);
    await act(async () => finishOpen(true));
    expect(host.events.has("open-qlp-file")).toBe(true);
  });

  it.each([
    ["no launch file", () => {}],
    ["a launch command that fails", () => host.launchFile.mockRejectedValueOnce(new Error("no"))],
    ["a launch file that cannot be opened", () => {
      host.launchAnswer = "/w/broken.qlp";
      opener.openAnyPath.mockRejectedValueOnce(new Error("not a project"));
    }],
  ])("with %s still subscribes", async (_what, arrange) => {
    arrange();
    render(<Probe />);
    await flush();
    expect(host.calls.at(-1)).toBe("listen open-qlp-file");
  });

  it("a launch file or a hand-over that cannot be read shows the reader's reason; one with nothing there shows nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    host.launchAnswer = "/w/broken.qlp";
    opener.openAnyPath.mockRejectedValueOnce(new Error("not a project")).mockResolvedValueOnce(false).mockRejectedValueOnce(new Error("bad JSON"));
    render(<Probe />);
    await flush();
    await act(async () => host.events.get("open-qlp-file")!({ payload: "/w/missing.qlp" }));
    await act(async () => host.events.get("open-qlp-file")!({ payload: "/w/other.qlp" }));
    expect(host.message.mock.calls).toEqual([
      ["Could not open the project: not a project", { title: "Quillary", kind: "error" }],
      ["Could not open the project: bad JSON", { title: "Quillary", kind: "error" }],
    ]);
  });

  it("opens the launch file once, however often the root mounts", async () => {
    host.launchAnswer = "/w/start.qlp";
    render(<Probe />).unmount();
    render(<Probe />);
    await flush();
    expect(opener.openAnyPath).toHaveBeenCalledTimes(1);
  });
});

describe("session baseline", () => {
  it("takes the open project's total when its id changes, and keeps it when the project closes", () => {
    function Probe() {
      useSessionBaseline();
      return null;
    }
    render(<Probe />);
    act(() => {
      useProjectStore.getState().setCurrentProject(project());
      useProjectStore.getState().setDocuments(asMap({ a: { title: "A", content: "<p>one two three</p>", notes: "" } }));
    });
    expect(useUIStore.getState().sessionBaselineWordCount).toBe(3);
    act(() => {
      useProjectStore.getState().setCurrentProject(project({ name: "Same id" }));
      useProjectStore.getState().setDocuments(asMap({ a: { title: "A", content: "<p>one</p>", notes: "" } }));
    });
    expect(useUIStore.getState().sessionBaselineWordCount).toBe(3);
    act(() => useProjectStore.getState().setCurrentProject(null));
    expect(useUIStore.getState().sessionBaselineWordCount).toBe(3);
  });
});

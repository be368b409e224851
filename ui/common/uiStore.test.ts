import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LAYOUT_STORAGE_KEY, clampSidebarWidth, loadLayout, useUIStore } from "./uiStore";

const stored = () => JSON.parse(localStorage.getItem(LAYOUT_STORAGE_KEY) ?? "null");

beforeEach(() => localStorage.clear());
afterEach(() => useUIStore.setState(useUIStore.getInitialState(), true));

describe("clampSidebarWidth", () => {
  it.each([
    [100, 160],
    [1000, 480],
    [300.5, 300.5],
    [Infinity, 480],
    [-Infinity, 160],
    [NaN, 220],
    ["300", 220],
    [null, 220],
  ])("%s gives %s", (value, expected) => {
    expect(clampSidebarWidth(value, 220)).toBe(expected);
  });
});

describe("loadLayout", () => {
  const defaults = { leftSidebarWidth: 220, rightSidebarWidth: 240, leftSidebarCollapsed: false, rightSidebarCollapsed: false };

  it.each<[string, string | null, object]>([
    ["nothing stored", null, defaults],
    ["empty text", "", defaults],
    ["text that is not JSON", "{nope", defaults],
    ["JSON null", "null", defaults],
    ["widths out of bounds", '{"leftSidebarWidth":1000,"rightSidebarWidth":50}', { ...defaults, leftSidebarWidth: 480, rightSidebarWidth: 160 }],
    ["a width stored as text", '{"leftSidebarWidth":"300","rightSidebarWidth":300.5}', { ...defaults, rightSidebarWidth: 300.5 }],
    ["flags that are not the boolean true", '{"leftSidebarCollapsed":"true","rightSidebarCollapsed":1}', defaults],
    ["one good and one bad member", '{"leftSidebarCollapsed":true,"rightSidebarWidth":{}}', { ...defaults, leftSidebarCollapsed: true }],
  ])("%s", (_name, text, expected) => {
    if (text !== null) localStorage.setItem(LAYOUT_STORAGE_KEY, text);
    expect(loadLayout()).toEqual(expected);
  });

  it("falls back to the defaults when storage throws on reading", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(loadLayout()).toEqual(defaults);
  });
});

describe("layout actions", () => {
  it("stores the clamped width at once, in the record's member order", () => {
    useUIStore.getState().setSidebarWidth("left", 100);
    expect(useUIStore.getState().leftSidebarWidth).toBe(160);
    expect(localStorage.getItem(LAYOUT_STORAGE_KEY)).toBe(
      '{"leftSidebarWidth":160,"rightSidebarWidth":240,"leftSidebarCollapsed":false,"rightSidebarCollapsed":false}',
    );
    useUIStore.getState().setSidebarWidth("right", NaN);
    expect(useUIStore.getState().rightSidebarWidth).toBe(240);
  });

  it("keeps a collapsed side collapsed with its last width across a reload", async () => {
    const ui = useUIStore.getState();
    ui.setSidebarWidth("right", 333.5);
    ui.toggleSidebarCollapsed("right");
    expect(stored()).toMatchObject({ rightSidebarWidth: 333.5, rightSidebarCollapsed: true });

    vi.resetModules();
    const reloaded = (await import("./uiStore")).useUIStore.getState();
    expect(reloaded.rightSidebarWidth).toBe(333.5);
    expect(reloaded.rightSidebarCollapsed).toBe(true);
  });

  it("resets a side to its default and stores it", () => {
    useUIStore.getState().setSidebarWidth("left", 400);
    useUIStore.getState().resetSidebarWidth("left");
    expect(useUIStore.getState().leftSidebarWidth).toBe(220);
    expect(stored().leftSidebarWidth).toBe(220);
  });

  it("changes the state even when storage refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    useUIStore.getState().toggleSidebarCollapsed("left");
    expect(useUIStore.getState().leftSidebarCollapsed).toBe(true);
  });
});

describe("other actions", () => {
  it("opens the backups dialog for the open project when no path is given", () => {
    useUIStore.getState().openBackupPage();
    expect(useUIStore.getState()).toMatchObject({ backupPageOpen: true, backupPageProjectPath: null });
    useUIStore.getState().openBackupPage("/p/a.qlp");
    expect(useUIStore.getState().backupPageProjectPath).toBe("/p/a.qlp");
    useUIStore.getState().closeBackupPage();
    expect(useUIStore.getState()).toMatchObject({ backupPageOpen: false, backupPageProjectPath: null });
  });

  it("stores nothing but the layout", () => {
    const ui = useUIStore.getState();
    ui.toggleFocusMode();
    ui.toggleLock();
    expect(localStorage.length).toBe(0);
  });
});

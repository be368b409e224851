import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_SETTINGS, loadSettings, SETTINGS_STORAGE_KEY, useSettingsStore } from "./settingsStore";

const initial = useSettingsStore.getInitialState();

beforeEach(() => localStorage.clear());
afterEach(() => useSettingsStore.setState(initial, true));

describe("loadSettings", () => {
  it.each([
    ["nothing stored", null, DEFAULT_SETTINGS],
    ["empty text", "", DEFAULT_SETTINGS],
    ["not JSON", "{oops", DEFAULT_SETTINGS],
    ["JSON null", "null", DEFAULT_SETTINGS],
    ["a number", "42", DEFAULT_SETTINGS],
    ["a text", '"dark"', DEFAULT_SETTINGS],
    ["an array", '[{"theme":"dark"}]', DEFAULT_SETTINGS],
    ["interval 0 only", '{"autoSaveIntervalSec":0}', { ...DEFAULT_SETTINGS, autoSaveIntervalSec: 0 }],
    ["negative interval", '{"autoSaveIntervalSec":-5}', DEFAULT_SETTINGS],
    ["interval as text", '{"autoSaveIntervalSec":"60"}', DEFAULT_SETTINGS],
    ["fractional interval", '{"autoSaveIntervalSec":12.5}', { ...DEFAULT_SETTINGS, autoSaveIntervalSec: 12.5 }],
    ["interval 5 s", '{"autoSaveIntervalSec":5}', { ...DEFAULT_SETTINGS, autoSaveIntervalSec: 5 }],
    ["interval of one day", '{"autoSaveIntervalSec":86400}', { ...DEFAULT_SETTINGS, autoSaveIntervalSec: 86400 }],
    ["interval 1e999 (reads as Infinity)", '{"autoSaveIntervalSec":1e999}', DEFAULT_SETTINGS],
    ["interval 3,000,000 s (overflows the timer)", '{"autoSaveIntervalSec":3000000}', DEFAULT_SETTINGS],
    ["interval 0.0001 s", '{"autoSaveIntervalSec":0.0001}', DEFAULT_SETTINGS],
    ["interval 4.9 s", '{"autoSaveIntervalSec":4.9}', DEFAULT_SETTINGS],
    ["temperature 1.5", '{"aiTemperature":1.5}', { ...DEFAULT_SETTINGS, aiTemperature: 1.5 }],
    ["temperature 0", '{"aiTemperature":0}', { ...DEFAULT_SETTINGS, aiTemperature: 0 }],
    ["temperature 1.51", '{"aiTemperature":1.51}', DEFAULT_SETTINGS],
    ["temperature -0.1", '{"aiTemperature":-0.1}', DEFAULT_SETTINGS],
    ["mode Book", '{"defaultMode":"Book"}', DEFAULT_SETTINGS],
    ["mode journal", '{"defaultMode":"journal"}', { ...DEFAULT_SETTINGS, defaultMode: "journal" }],
    ["mode toString", '{"defaultMode":"toString"}', DEFAULT_SETTINGS],
    ["spellcheck as text", '{"spellcheckDefault":"false"}', DEFAULT_SETTINGS],
    ["spellcheck false", '{"spellcheckDefault":false}', { ...DEFAULT_SETTINGS, spellcheckDefault: false }],
    ["theme Twilight", '{"theme":"Twilight"}', DEFAULT_SETTINGS],
    ["theme twilight", '{"theme":"twilight","extra":1}', { ...DEFAULT_SETTINGS, theme: "twilight" }],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(SETTINGS_STORAGE_KEY, stored);
    expect(loadSettings()).toEqual(expected);
  });

  it("falls back to the defaults when the storage refuses to be read, and writes nothing", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    expect(loadSettings()).toEqual(DEFAULT_SETTINGS);
    expect(setItem).not.toHaveBeenCalled();
  });
});

describe("useSettingsStore", () => {
  it("stores all five fields in a fixed order after a change of one", () => {
    localStorage.setItem(SETTINGS_STORAGE_KEY, '{"theme":"light","extra":true}');
    useSettingsStore.getState().updateSettings({ theme: "dark" });
    expect(localStorage.getItem(SETTINGS_STORAGE_KEY)).toBe(
      '{"autoSaveIntervalSec":30,"aiTemperature":0.7,"defaultMode":"book","spellcheckDefault":true,"theme":"dark"}',
    );
    expect(useSettingsStore.getState().theme).toBe("dark");
  });

  it("takes false and 0 as values and keeps fields given as null", () => {
    useSettingsStore.getState().updateSettings({ spellcheckDefault: false, autoSaveIntervalSec: 0, theme: null });
    const s = useSettingsStore.getState();
    expect([s.spellcheckDefault, s.autoSaveIntervalSec, s.theme]).toEqual([false, 0, "system"]);
  });

  it("uses an unchecked value for the run and drops it at the next load", () => {
    useSettingsStore.getState().updateSettings({ aiTemperature: 3 });
    expect(useSettingsStore.getState().aiTemperature).toBe(3);
    expect(loadSettings().aiTemperature).toBe(0.7);
  });

  it("resets to the defaults and leaves the dialog open", () => {
    const store = useSettingsStore.getState();
    store.setSettingsOpen(true);
    store.updateSettings({ theme: "dark", defaultMode: "essay" });
    useSettingsStore.getState().resetSettings();
    const s = useSettingsStore.getState();
    expect([s.theme, s.defaultMode, s.settingsOpen]).toEqual(["system", "book", true]);
    expect(localStorage.getItem(SETTINGS_STORAGE_KEY)).toBe(JSON.stringify(DEFAULT_SETTINGS));
  });

  it("keeps a change for the run when the storage refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    useSettingsStore.getState().updateSettings({ theme: "twilight" });
    expect(useSettingsStore.getState().theme).toBe("twilight");
    expect(localStorage.getItem(SETTINGS_STORAGE_KEY)).toBeNull();
  });
});

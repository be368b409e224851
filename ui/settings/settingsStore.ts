// The user's preferences, read once when the script loads and written back in
// full at every change under "vantor-settings".
import { create } from "zustand";
import { isWritingModeId, type WritingModeId } from "../common/model";
import { safeLocalStorage } from "../common/safeLocalStorage";

export type ThemeSetting = "system" | "light" | "dark" | "twilight";

export interface Settings {
  /** Seconds between auto-saves; 0 turns auto-save off. */
  autoSaveIntervalSec: number;
  aiTemperature: number;
  defaultMode: WritingModeId;
  spellcheckDefault: boolean;
  theme: ThemeSetting;
}

export const DEFAULT_SETTINGS: Readonly<Settings> = {
  autoSaveIntervalSec: 30,
  aiTemperature: 0.7,
  defaultMode: "book",
  spellcheckDefault: true,
  theme: "system",
};

export const SETTINGS_STORAGE_KEY = "vantor-settings";

const THEMES: readonly string[] = ["system", "light", "dark", "twilight"];

/** The stored auto-save intervals that are read: 0 (off), or 5 seconds to one day. */
export const MIN_AUTOSAVE_INTERVAL_SEC = 5;
export const MAX_AUTOSAVE_INTERVAL_SEC = 24 * 60 * 60;

/**
 * A stored interval is taken when it is 0 or within the bounds. A larger one (1e999 reads as
 * Infinity) would overflow the timer and a tiny one would save every few milliseconds.
 */
function isStoredInterval(value: unknown): value is number {
  return (
    typeof value === "number" &&
    (value === 0 || (value >= MIN_AUTOSAVE_INTERVAL_SEC && value <= MAX_AUTOSAVE_INTERVAL_SEC))
  );
}

/** The stored settings, each field taken only when it passes its own test. Never throws, never writes. */
export function loadSettings(): Settings {
  let stored: unknown;
  try {
    const text = safeLocalStorage()?.getItem(SETTINGS_STORAGE_KEY);
    if (!text) return { ...DEFAULT_SETTINGS };
    stored = JSON.parse(text);
  } catch {
    // Unreadable storage and text that is not JSON both mean the defaults.
    return { ...DEFAULT_SETTINGS };
  }
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return { ...DEFAULT_SETTINGS };
  const s = stored as Record<string, unknown>;
  const d = DEFAULT_SETTINGS;
  return {
    autoSaveIntervalSec: isStoredInterval(s.autoSaveIntervalSec) ? s.autoSaveIntervalSec : d.autoSaveIntervalSec,
    aiTemperature:
      typeof s.aiTemperature === "number" && s.aiTemperature >= 0 && s.aiTemperature <= 1.5 ? s.aiTemperature : d.aiTemperature,
    defaultMode: isWritingModeId(s.defaultMode) ? s.defaultMode : d.defaultMode,
    spellcheckDefault: typeof s.spellcheckDefault === "boolean" ? s.spellcheckDefault : d.spellcheckDefault,
    theme: typeof s.theme === "string" && THEMES.includes(s.theme) ? (s.theme as ThemeSetting) : d.theme,
  };
}

/** Writes the record's compact stored form; a failed write is skipped silently. */
export function saveSettings(settings: Settings): void {
  const record: Settings = {
    autoSaveIntervalSec: settings.autoSaveIntervalSec,
    aiTemperature: settings.aiTemperature,
    defaultMode: settings.defaultMode,
    spellcheckDefault: settings.spellcheckDefault,
    theme: settings.theme,
  };
  try {
    safeLocalStorage()?.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(record));
  } catch {
    // Storage full or refused: the new values still hold for this run.
  }
}

export interface SettingsState extends Settings {
  settingsOpen: boolean;
  setSettingsOpen: (open: boolean) => void;
  /** Merges the given fields (absent or null ones keep their value), stores the record, then notifies. */
  updateSettings: (changes: Partial<{ [K in keyof Settings]: Settings[K] | null }>) => void;
  /** Stores and takes the defaults; the dialog's open flag is left as it is. */
  resetSettings: () => void;
}

function currentSettings(state: Settings): Settings {
  const { autoSaveIntervalSec, aiTemperature, defaultMode, spellcheckDefault, theme } = state;
  return { autoSaveIntervalSec, aiTemperature, defaultMode, spellcheckDefault, theme };
}

export const useSettingsStore = create<SettingsState>()((set, get) => ({
  ...loadSettings(),
  settingsOpen: false,
  setSettingsOpen: (open) => set({ settingsOpen: open }),
  updateSettings: (changes) => {
    const current = currentSettings(get());
    const next: Settings = {
      autoSaveIntervalSec: changes.autoSaveIntervalSec ?? current.autoSaveIntervalSec,
      aiTemperature: changes.aiTemperature ?? current.aiTemperature,
      defaultMode: changes.defaultMode ?? current.defaultMode,
      spellcheckDefault: changes.spellcheckDefault ?? current.spellcheckDefault,
      theme: changes.theme ?? current.theme,
    };
    saveSettings(next);
    set(next);
  },
  resetSettings: () => {
    saveSettings({ ...DEFAULT_SETTINGS });
    set({ ...DEFAULT_SETTINGS });
  },
}));

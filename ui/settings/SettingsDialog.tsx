// The settings dialog: every control writes its setting the moment it changes.
import { RotateCcw, Settings as SettingsIcon, X } from "lucide-react";
import { useSettingsStore, type ThemeSetting } from "./settingsStore";

export const AUTOSAVE_INTERVAL_OPTIONS: ReadonlyArray<{ value: number; label: string }> = [
  { value: 0, label: "Off" },
  { value: 15, label: "15s" },
  { value: 30, label: "30s" },
  { value: 60, label: "60s" },
  { value: 120, label: "120s" },
];

export interface SettingsDialogProps {
  /** The theme entries, in order. */
  themeOptions: ReadonlyArray<{ value: ThemeSetting; label: string }>;
  /** The writing modes, in order, with their labels. */
  modeOptions: ReadonlyArray<{ value: string; label: string }>;
  /** Sets the current run's spellcheck flag (the editor follows it at once). */
  setSpellcheckEnabled: (enabled: boolean) => void;
}

const LABEL = "mb-1 block text-sm font-medium text-gray-700";
const SELECT = "w-full rounded-md border border-gray-200 bg-white px-2 py-1.5 text-sm text-gray-700";

export function SettingsDialog({ themeOptions, modeOptions, setSpellcheckEnabled }: SettingsDialogProps) {
  const open = useSettingsStore((s) => s.settingsOpen);
  const theme = useSettingsStore((s) => s.theme);
  const interval = useSettingsStore((s) => s.autoSaveIntervalSec);
  const temperature = useSettingsStore((s) => s.aiTemperature);
  const defaultMode = useSettingsStore((s) => s.defaultMode);
  const spellcheckDefault = useSettingsStore((s) => s.spellcheckDefault);
  if (!open) return null;
  const { updateSettings, resetSettings, setSettingsOpen } = useSettingsStore.getState();
  // A stored interval the list does not offer shows as the first entry; it stays stored (and in
  // force) until the user picks an entry.
  const intervalIndex = Math.max(0, AUTOSAVE_INTERVAL_OPTIONS.findIndex((o) => o.value === interval));

  return (
    <div className="fixed inset-0 z-60 flex items-center justify-center bg-black/40 p-4">
      <div role="dialog" aria-label="Settings" data-testid="settings-dialog" className="relative w-[400px] max-w-[90vw] rounded-xl bg-white p-6 shadow-xl">
        <button
          type="button"
          aria-label="Close"
          onClick={() => setSettingsOpen(false)}
          className="absolute right-3 top-3 rounded p-1 text-gray-400 hover:bg-gray-100 hover:text-gray-700"
        >
          <X size={18} aria-hidden />
        </button>
        <h2 className="flex items-center gap-2 text-lg font-bold text-gray-900">
          <SettingsIcon size={20} className="text-[#E8861A]" aria-hidden />
          Settings
        </h2>
        <p className="mt-1 text-xs text-gray-500">Changes apply immediately.</p>

        <div className="mt-4 space-y-4">
          <div>
            <label className={LABEL} htmlFor="settings-theme">
              Theme
            </label>
            <select
              id="settings-theme"
              aria-label="Theme"
              className={SELECT}
              value={theme}
              onChange={(event) => updateSettings({ theme: event.target.value as ThemeSetting })}
            >
              {themeOptions.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </div>

          <div>
            <label className={LABEL} htmlFor="settings-interval">
              Auto-save interval
            </label>
            <select
              id="settings-interval"
              aria-label="Auto-save interval"
              className={SELECT}
              value={String(intervalIndex)}
              onChange={(event) => updateSettings({ autoSaveIntervalSec: AUTOSAVE_INTERVAL_OPTIONS[Number(event.target.value)].value })}
            >
              {AUTOSAVE_INTERVAL_OPTIONS.map((option, index) => (
                <option key={option.value} value={String(index)}>
                  {option.label}
                </option>
              ))}
            </select>
          </div>

          <div>
            <label className={LABEL} htmlFor="settings-temperature">
              AI creativity (temperature)
            </label>
            <div className="flex items-center gap-3">
              <input
                id="settings-temperature"
                type="range"
                aria-label="AI creativity"
                min={0}
                max={1.2}
                step={0.1}
                value={Math.min(1.2, Math.max(0, temperature))}
                onChange={(event) => updateSettings({ aiTemperature: Math.round(Number(event.target.value) * 10) / 10 })}
                className="flex-1 accent-[#E8861A]"
              />
              <span className="w-8 text-right text-sm tabular-nums text-gray-700" data-testid="temperature-value">
                {temperature.toFixed(1)}
              </span>
            </div>
            <div className="mr-11 flex justify-between text-xs text-gray-400">
              <span>0 = precise</span>
              <span>1+ = creative</span>
            </div>
          </div>

          <div>
            <label className={LABEL} htmlFor="settings-mode">
              Default writing mode
            </label>
            <select
              id="settings-mode"
              aria-label="Default writing mode"
              className={SELECT}
              value={defaultMode}
              onChange={(event) => updateSettings({ defaultMode: event.target.value as typeof defaultMode })}
            >
              {modeOptions.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </div>

          <label className="flex items-center gap-2 text-sm text-gray-700">
            <input
              type="checkbox"
              aria-label="Spellcheck by default"
              checked={spellcheckDefault}
              onChange={(event) => {
                const enabled = event.target.checked;
                updateSettings({ spellcheckDefault: enabled });
                setSpellcheckEnabled(enabled);
              }}
              className="accent-[#E8861A]"
            />
            Spellcheck by default
          </label>

          <button
            type="button"
            aria-label="Restore defaults"
            onClick={() => resetSettings()}
            className="flex w-full items-center justify-center gap-2 rounded-lg border border-gray-200 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50"
          >
            <RotateCcw size={16} aria-hidden />
            Restore defaults
          </button>
        </div>
      </div>
    </div>
  );
}

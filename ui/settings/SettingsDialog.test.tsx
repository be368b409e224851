import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { SETTINGS_STORAGE_KEY, useSettingsStore } from "./settingsStore";
import { SettingsDialog } from "./SettingsDialog";

const initial = useSettingsStore.getInitialState();
let spellcheckFlag: boolean[] = [];

function renderDialog() {
  return render(
    <SettingsDialog
      themeOptions={[
        { value: "system", label: "System (match Windows)" },
        { value: "light", label: "Light" },
        { value: "dark", label: "Dark" },
        { value: "twilight", label: "Twilight" },
      ]}
      modeOptions={[
        { value: "book", label: "Book Mode" },
        { value: "journal", label: "Journal Mode" },
      ]}
      setSpellcheckEnabled={(on) => spellcheckFlag.push(on)}
    />,
  );
}

const stored = () => localStorage.getItem(SETTINGS_STORAGE_KEY);

beforeEach(() => {
  localStorage.clear();
  spellcheckFlag = [];
  useSettingsStore.setState({ ...initial, settingsOpen: true }, true);
});
afterEach(() => {
  cleanup();
  useSettingsStore.setState(initial, true);
});

describe("settings dialog", () => {
  it("shows nothing while closed and closes only by its close button", () => {
    useSettingsStore.setState({ settingsOpen: false });
    const { container } = renderDialog();
    expect(container.innerHTML).toBe("");
    act(() => useSettingsStore.setState({ settingsOpen: true }));
    fireEvent.keyDown(screen.getByRole("dialog", { name: "Settings" }), { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Settings" })).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(useSettingsStore.getState().settingsOpen).toBe(false);
  });

  it("each control stores the whole record at once", () => {
    renderDialog();
    fireEvent.change(screen.getByLabelText("Theme"), { target: { value: "dark" } });
    expect(stored()).toBe('{"autoSaveIntervalSec":30,"aiTemperature":0.7,"defaultMode":"book","spellcheckDefault":true,"theme":"dark"}');
    fireEvent.change(screen.getByLabelText("Auto-save interval"), { target: { value: "0" } });
    fireEvent.change(screen.getByLabelText("AI creativity"), { target: { value: "1.2" } });
    fireEvent.change(screen.getByLabelText("Default writing mode"), { target: { value: "journal" } });
    fireEvent.click(screen.getByLabelText("Spellcheck by default"));
    expect(stored()).toBe('{"autoSaveIntervalSec":0,"aiTemperature":1.2,"defaultMode":"journal","spellcheckDefault":false,"theme":"dark"}');
    expect(spellcheckFlag).toEqual([false]);
    expect(screen.getByTestId("temperature-value").textContent).toBe("1.2");
  });

  it("a stored interval the list does not offer shows as Off and stays stored until another entry is chosen", () => {
    useSettingsStore.setState({ autoSaveIntervalSec: 45 });
    renderDialog();
    const select = screen.getByLabelText("Auto-save interval") as HTMLSelectElement;
    expect(select.selectedOptions[0].textContent).toBe("Off");
    expect(useSettingsStore.getState().autoSaveIntervalSec).toBe(45);
    expect(stored()).toBeNull();
    fireEvent.change(select, { target: { value: "3" } });
    expect(useSettingsStore.getState().autoSaveIntervalSec).toBe(60);
  });

  it("a stored temperature above the slider's end shows its own value", () => {
    useSettingsStore.setState({ aiTemperature: 1.5 });
    renderDialog();
    expect(screen.getByTestId("temperature-value").textContent).toBe("1.5");
    expect((screen.getByLabelText("AI creativity") as HTMLInputElement).value).toBe("1.2");
    act(() => useSettingsStore.setState({ aiTemperature: 1 }));
    expect(screen.getByTestId("temperature-value").textContent).toBe("1.0");
  });

  it("Restore defaults stores the defaults, stays open and leaves the run's spellcheck flag alone", () => {
    useSettingsStore.setState({ theme: "twilight", spellcheckDefault: false });
    renderDialog();
    fireEvent.click(screen.getByRole("button", { name: "Restore defaults" }));
    expect(stored()).toBe('{"autoSaveIntervalSec":30,"aiTemperature":0.7,"defaultMode":"book","spellcheckDefault":true,"theme":"system"}');
    expect(useSettingsStore.getState().settingsOpen).toBe(true);
    expect((screen.getByLabelText("Spellcheck by default") as HTMLInputElement).checked).toBe(true);
    expect(spellcheckFlag).toEqual([]);
  });
});

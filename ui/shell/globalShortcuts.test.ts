import { afterEach, describe, expect, it, vi } from "vitest";
import { handleShortcutKey, matchShortcut } from "./globalShortcuts";
import { useUIStore } from "./uiStore";

afterEach(() => useUIStore.setState(useUIStore.getInitialState(), true));

const keys = (key: string, mods: { ctrl?: boolean; meta?: boolean; shift?: boolean; alt?: boolean } = {}) =>
  new KeyboardEvent("keydown", {
    key,
    ctrlKey: mods.ctrl ?? false,
    metaKey: mods.meta ?? false,
    shiftKey: mods.shift ?? false,
    altKey: mods.alt ?? false,
    cancelable: true,
  });

describe("matchShortcut", () => {
  it.each([
    ["Ctrl+S", keys("s", { ctrl: true }), "save"],
    ["Cmd+S", keys("s", { meta: true }), "save"],
    ["Ctrl+Alt+S", keys("s", { ctrl: true, alt: true }), "save"],
    ["Ctrl+S with Caps Lock", keys("S", { ctrl: true }), null],
    ["Ctrl+Shift+S", keys("S", { ctrl: true, shift: true }), null],
    ["Ctrl+Shift+F", keys("F", { ctrl: true, shift: true }), "toggleFocus"],
    ["Ctrl+Shift+F with Caps Lock", keys("f", { ctrl: true, shift: true }), null],
    ["Ctrl+F", keys("f", { ctrl: true }), "findReplace"],
    ["Ctrl+F with Caps Lock", keys("F", { ctrl: true }), "findReplace"],
    ["S alone", keys("s"), null],
  ])("%s", (_name, event, expected) => {
    expect(matchShortcut(event)).toBe(expected);
  });
});

describe("handleShortcutKey", () => {
  it("saves once for a held Ctrl+S, swallowing the repeats", () => {
    const save = vi.fn();
    const first = keys("s", { ctrl: true });
    handleShortcutKey(first, save);
    for (let i = 0; i < 5; i++) {
      const repeat = new KeyboardEvent("keydown", { key: "s", ctrlKey: true, repeat: true, cancelable: true });
      handleShortcutKey(repeat, save);
      expect(repeat.defaultPrevented).toBe(true);
    }
    expect(save).toHaveBeenCalledTimes(1);
    expect(first.defaultPrevented).toBe(true);
  });

  it("switches the layout and opens the find bar through the store", () => {
    handleShortcutKey(keys("F", { ctrl: true, shift: true }), vi.fn());
    expect(useUIStore.getState().focusMode).toBe(true);
    handleShortcutKey(keys("f", { ctrl: true }), vi.fn());
    expect(useUIStore.getState().findReplaceOpen).toBe(true);
  });

  it("leaves other keys to the web view", () => {
    const event = keys("a", { ctrl: true });
    handleShortcutKey(event, vi.fn());
    expect(event.defaultPrevented).toBe(false);
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import { createElement } from "react";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { handleShortcutKey, matchShortcut, useGlobalShortcuts } from "./globalShortcuts";
import { useUIStore } from "../common/uiStore";

afterEach(() => {
  cleanup();
  useUIStore.setState(useUIStore.getInitialState(), true);
});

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

describe("useGlobalShortcuts", () => {
  function Screen({ save }: { save: () => void }) {
    useGlobalShortcuts(save);
    // A control that keeps its key presses to itself, as menus and buttons may.
    return createElement("button", { type: "button", onKeyDown: (event: { stopPropagation(): void }) => event.stopPropagation() }, "Pin");
  }

  it("saves whatever holds the focus, also a control that stops its key presses", () => {
    const save = vi.fn();
    render(createElement(Screen, { save }));
    const event = keys("s", { ctrl: true });
    screen.getByText("Pin").dispatchEvent(event);
    expect(save).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
    fireEvent.keyDown(document.body, { key: "F", ctrlKey: true, shiftKey: true });
    expect(useUIStore.getState().focusMode).toBe(true);
  });

  it("stops listening when the root goes", () => {
    const save = vi.fn();
    render(createElement(Screen, { save })).unmount();
    window.dispatchEvent(keys("s", { ctrl: true }));
    expect(save).not.toHaveBeenCalled();
  });
});

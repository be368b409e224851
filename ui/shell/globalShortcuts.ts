// The three keyboard shortcuts that act in every view, whatever holds the focus.
import { useEffect } from "react";
import { useUIStore } from "../common/uiStore";

export type ShortcutName = "save" | "toggleFocus" | "findReplace";

type ShortcutKeys = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

/** Which shortcut a key press is, or null. Ctrl and Cmd count alike; Alt is not looked at. */
export function matchShortcut(event: ShortcutKeys): ShortcutName | null {
  if (!event.ctrlKey && !event.metaKey) return null;
  if (event.key === "s") return "save";
  if (event.shiftKey && event.key === "F") return "toggleFocus";
  if (!event.shiftKey && event.key.toLowerCase() === "f") return "findReplace";
  return null;
}

/**
 * Acts on one key press. A held Ctrl+S sends a stream of repeated key presses; only the first
 * one saves, the repeats are swallowed so the web view's own save does not open either.
 */
export function handleShortcutKey(event: KeyboardEvent, performSave: () => unknown): void {
  const shortcut = matchShortcut(event);
  if (!shortcut) return;
  event.preventDefault();
  switch (shortcut) {
    case "save":
      if (event.repeat) return;
      void performSave();
      return;
    case "toggleFocus":
      useUIStore.getState().toggleFocusMode();
      return;
    case "findReplace":
      useUIStore.getState().setFindReplaceOpen(true);
      return;
  }
}

/**
 * Installs the window's key-down listener while the caller is mounted; replaced when `performSave`
 * changes. It listens in the capture phase, so a view that stops a key press from bubbling (a
 * button, a menu, an editor) cannot keep the shortcuts from acting wherever the focus is.
 */
export function useGlobalShortcuts(performSave: () => unknown): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => handleShortcutKey(event, performSave);
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [performSave]);
}

// Turns the theme setting into the resolved theme on the document's root element.
import type { ThemeSetting } from "../settings/settingsStore";

export type ResolvedTheme = "light" | "dark" | "twilight";

export const THEME_OPTIONS: ReadonlyArray<{ value: ThemeSetting; label: string }> = [
  { value: "system", label: "System (match Windows)" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
  { value: "twilight", label: "Twilight" },
];

const DARK_QUERY = "(prefers-color-scheme: dark)";

function darkQuery(): MediaQueryList | null {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
  return window.matchMedia(DARK_QUERY);
}

/** True when the system asks for a dark scheme; false when it does not or cannot be asked. */
export function prefersDarkScheme(): boolean {
  try {
    return darkQuery()?.matches === true;
  } catch {
    return false;
  }
}

/** "system" becomes "dark" or "light" by the system's scheme; any other setting stays as it is. */
export function resolveTheme(setting: ThemeSetting, dark: boolean = prefersDarkScheme()): ResolvedTheme {
  if (setting === "system") return dark ? "dark" : "light";
  return setting;
}

/** Marks the root element with the resolved theme and its colour scheme; returns the resolved theme. */
export function applyTheme(setting: ThemeSetting): ResolvedTheme {
  const theme = resolveTheme(setting);
  const root = document.documentElement;
  root.dataset.theme = theme;
  // Switches the web view's own form controls and scroll bars along with the palette.
  root.style.colorScheme = theme === "light" ? "light" : "dark";
  return theme;
}

/** Calls `callback` at every change of the system's colour scheme; returns the function that stops it. */
export function watchSystemTheme(callback: () => void): () => void {
  try {
    const query = darkQuery();
    if (!query) return () => {};
    const listener = () => callback();
    if (typeof query.addEventListener === "function") {
      query.addEventListener("change", listener);
      return () => query.removeEventListener("change", listener);
    }
    // Older web views offer only the deprecated listener pair.
    query.addListener(listener);
    return () => query.removeListener(listener);
  } catch {
    return () => {};
  }
}

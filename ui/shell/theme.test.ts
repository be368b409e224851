import { afterEach, describe, expect, it, vi } from "vitest";
import { applyTheme, prefersDarkScheme, resolveTheme, watchSystemTheme } from "./theme";

type Listener = () => void;

function fakeMatchMedia(dark: boolean) {
  const listeners = new Set<Listener>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, l: Listener) => listeners.add(l),
    removeEventListener: (_: string, l: Listener) => listeners.delete(l),
  };
  window.matchMedia = vi.fn(() => query as unknown as MediaQueryList);
  return {
    setDark(value: boolean) {
      dark = value;
      listeners.forEach((l) => l());
    },
    listeners,
  };
}

const original = window.matchMedia;
afterEach(() => {
  window.matchMedia = original;
  delete document.documentElement.dataset.theme;
  document.documentElement.style.colorScheme = "";
});

describe("themes", () => {
  it.each([
    ["system", true, "dark", "dark"],
    ["system", false, "light", "light"],
    ["light", true, "light", "light"],
    ["dark", false, "dark", "dark"],
    ["twilight", false, "twilight", "dark"],
  ] as const)("%s with a dark system %s resolves to %s", (setting, dark, theme, scheme) => {
    fakeMatchMedia(dark);
    expect(applyTheme(setting)).toBe(theme);
    expect(document.documentElement.dataset.theme).toBe(theme);
    expect(document.documentElement.style.colorScheme).toBe(scheme);
  });

  it("resolves system to light where the media query is missing or throws", () => {
    // jsdom has no matchMedia of its own.
    (window as { matchMedia?: unknown }).matchMedia = undefined;
    expect(resolveTheme("system")).toBe("light");
    window.matchMedia = () => {
      throw new Error("unsupported");
    };
    expect(prefersDarkScheme()).toBe(false);
    expect(watchSystemTheme(() => {})).toBeTypeOf("function");
  });

  it("follows the system scheme until the watch is stopped", () => {
    const system = fakeMatchMedia(false);
    const stop = watchSystemTheme(() => applyTheme("system"));
    system.setDark(true);
    expect(document.documentElement.dataset.theme).toBe("dark");
    stop();
    expect(system.listeners.size).toBe(0);
  });
});

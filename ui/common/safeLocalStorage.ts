// The page's local storage, for the modules that keep small records there (settings, layout,
// recent projects, the recovery draft).

/**
 * The page's local storage, or null where there is none or where reading the `localStorage`
 * property itself throws (a page not allowed to use storage). Callers treat null as "nothing stored".
 */
export function safeLocalStorage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

// The sign-in test every AI feature makes before it does anything.
import { requireSession } from "./requireSession";

export { requireSession } from "./requireSession";
export { NotSignedInError } from "./serviceErrors";

/** The sign-in test without raising: true when signed in, else the AI gate opens. */
export function ensureSignedIn(): boolean {
  try {
    requireSession();
    return true;
  } catch {
    return false;
  }
}

export function isNotSignedInError(error: unknown): boolean {
  return error instanceof Error && error.name === "NotSignedInError";
}

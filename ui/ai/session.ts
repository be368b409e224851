// The sign-in test every AI feature makes before it does anything.
import { useAccountStore } from "./accountStore";
import { NotSignedInError } from "./serviceErrors";

export { NotSignedInError } from "./serviceErrors";

export interface Session {
  token: string;
  model: string;
}

/** The token and model to send with; without a token the AI gate opens and `NotSignedInError` is raised. */
export function requireSession(): Session {
  const { token, model, setAiGateOpen } = useAccountStore.getState();
  if (!token) {
    setAiGateOpen(true);
    throw new NotSignedInError();
  }
  return { token, model };
}

/** The same test without raising: true when signed in, else the AI gate opens. */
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

// Where the sign-in is kept across runs: the user and the model in local storage
// ("vantor-auth"), the guest choice ("vantor-guest"), and the bearer token in the
// system's credential store through the host's token commands, never in storage.
import { deleteToken, readToken, storeToken } from "../host/commands";
import { safeLocalStorage } from "../common/safeLocalStorage";
import { normalizeUser, type ServiceUser } from "./serviceUser";

export const DEFAULT_MODEL = "gpt-oss:20b";
export const AUTH_STORAGE_KEY = "vantor-auth";
export const GUEST_STORAGE_KEY = "vantor-guest";

export interface AuthRecord {
  user: ServiceUser;
  model: string;
}

/** The stored record as read, with the token of the older form of the record when it still held one. */
export interface StoredSession {
  record: AuthRecord | null;
  legacyToken: string | null;
  /** True when the stored text was a record of any form (with or without a user). */
  found: boolean;
}

function storedObject(): Record<string, unknown> | null {
  const text = safeLocalStorage()?.getItem(AUTH_STORAGE_KEY) ?? null;
  if (text === null) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

function readStoredSession(): StoredSession {
  let object: Record<string, unknown> | null = null;
  try {
    object = storedObject();
  } catch {
    object = null;
  }
  if (object === null) return { record: null, legacyToken: null, found: false };
  const legacyToken = typeof object.token === "string" && object.token !== "" ? object.token : null;
  if (object.user === undefined || object.user === null) return { record: null, legacyToken, found: true };
  const model = typeof object.model === "string" && object.model !== "" ? object.model : DEFAULT_MODEL;
  return { record: { user: normalizeUser(object.user), model }, legacyToken, found: true };
}

/**
 * The stored sign-in (none when the key is missing, not JSON, or has no user), and whether
 * the stored text still carries a token.
 */
export function loadStoredSession(): StoredSession {
  return readStoredSession();
}

/** Writes the user and the model, or removes the key; the token is never written here. */
export function saveSession(record: AuthRecord | null): void {
  try {
    const storage = safeLocalStorage();
    if (!storage) return;
    if (record === null) {
      storage.removeItem(AUTH_STORAGE_KEY);
      return;
    }
    const { id, email, username } = record.user;
    storage.setItem(AUTH_STORAGE_KEY, JSON.stringify({ user: { id, email, username }, model: record.model }));
  } catch {
    // A full or missing storage: the sign-in then lasts for this run only.
  }
}

export function loadGuestFlag(): boolean {
  try {
    return safeLocalStorage()?.getItem(GUEST_STORAGE_KEY) === "1";
  } catch {
    return false;
  }
}

export function saveGuestFlag(on: boolean): void {
  try {
    const storage = safeLocalStorage();
    if (on) storage?.setItem(GUEST_STORAGE_KEY, "1");
    else storage?.removeItem(GUEST_STORAGE_KEY);
  } catch {
    // Skipped: the choice then lasts for this run only.
  }
}

// The token commands run one after the other, so a delete sent at start can never
// overtake the store of a sign-in made just after it, nor the other way round.
let tokenQueue: Promise<unknown> = Promise.resolve();

function queued<T>(command: () => Promise<T>): Promise<T> {
  const run = tokenQueue.then(command, command);
  tokenQueue = run.catch(() => undefined);
  return run;
}

/** The stored token, or none when none is stored, the answer is empty, or the read fails. */
export function loadToken(): Promise<string | null> {
  return queued(async () => {
    try {
      const token = await readToken();
      return typeof token === "string" && token !== "" ? token : null;
    } catch {
      return null;
    }
  });
}

/** Stores the token, or deletes it for none; a failure of the credential store is ignored. */
export function saveToken(token: string | null): Promise<void> {
  return queued(async () => {
    try {
      if (token === null) await deleteToken();
      else await storeToken(token);
    } catch {
      // Storing failed: the sign-in holds for this run only. Deleting failed: the token stays unused.
    }
  });
}

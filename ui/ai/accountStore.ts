// The sign-in to the Vantor service for the whole interface: token, user, status,
// the model sent with every AI request, guest mode, and the flags of the account
// dialog and the AI gate.
import { create } from "zustand";
import {
  DEFAULT_MODEL,
  loadGuestFlag,
  loadStoredSession,
  loadToken,
  saveGuestFlag,
  saveSession,
  saveToken,
} from "./accountSession";
import { authLogin, authLogout, authVerify } from "./serviceClient";
import type { ServiceUser } from "./serviceUser";

export { DEFAULT_MODEL } from "./accountSession";

export type AccountStatus = "signedIn" | "signedOut" | "busy";

export interface AccountState {
  token: string | null;
  user: ServiceUser | null;
  status: AccountStatus;
  error: string | null;
  model: string;
  accountModalOpen: boolean;
  guestMode: boolean;
  aiGateOpen: boolean;

  signIn: (email: string, password: string) => Promise<boolean>;
  signOut: () => Promise<void>;
  verifySession: () => Promise<void>;
  setModel: (model: string) => void;
  setAccountModalOpen: (open: boolean) => void;
  continueAsGuest: () => void;
  setAiGateOpen: (open: boolean) => void;
  clearError: () => void;
}

type AccountFields = Omit<
  AccountState,
  "signIn" | "signOut" | "verifySession" | "setModel" | "setAccountModalOpen" | "continueAsGuest" | "setAiGateOpen" | "clearError"
>;

// Every sign-in and sign-out starts a new session number, so that a late answer
// (the token read or the verification begun at start) never touches a later session.
let session = 0;
let startupTokenRead: Promise<void> = Promise.resolve();

export const useAccountStore = create<AccountState>()((set, get) => ({
  ...readStoredFields(),

  signIn: async (email, password) => {
    const mine = ++session;
    set({ status: "busy", error: null });
    try {
      const { token, user } = await authLogin(email, password);
      saveSession({ user, model: get().model });
      saveGuestFlag(false);
      await saveToken(token);
      if (mine === session) {
        set({ token, user, status: "signedIn", error: null, guestMode: false, aiGateOpen: false });
      }
      return true;
    } catch (error) {
      if (mine === session) {
        const message = error instanceof Error && error.message !== "" ? error.message : "Login failed";
        set({ status: "signedOut", error: message });
      }
      return false;
    }
  },

  signOut: async () => {
    session++;
    const { token } = get();
    // Local first: the sign-in is over here whatever the service does with the logout.
    saveSession(null);
    set({ token: null, user: null, status: "signedOut", error: null });
    await saveToken(null);
    if (token) void authLogout(token);
  },

  verifySession: async () => {
    await startupTokenRead;
    const { token } = get();
    if (!token) return;
    const mine = session;
    let user: ServiceUser | null;
    try {
      user = await authVerify(token);
    } catch {
      return; // Offline: the sign-in stays.
    }
    if (mine !== session || get().token !== token) return;
    if (user) {
      set({ user, status: "signedIn" });
      return;
    }
    session++;
    saveSession(null);
    set({ token: null, user: null, status: "signedOut" });
    await saveToken(null);
  },

  setModel: (model) => {
    set({ model });
    const { token, user } = get();
    if (token && user) saveSession({ user, model });
  },

  setAccountModalOpen: (accountModalOpen) => set({ accountModalOpen }),

  continueAsGuest: () => {
    saveGuestFlag(true);
    set({ guestMode: true, accountModalOpen: false, error: null });
  },

  setAiGateOpen: (aiGateOpen) => set({ aiGateOpen }),
  clearError: () => set({ error: null }),
}));

/** The fields as a new run starts them; starts the token read unless the stored record still held the token. */
function readStoredFields(): AccountFields {
  const { record, legacyToken, found } = loadStoredSession();
  const base = {
    error: null,
    model: record?.model ?? DEFAULT_MODEL,
    accountModalOpen: false,
    guestMode: loadGuestFlag(),
    aiGateOpen: false,
  };

  if (legacyToken !== null) {
    // The older form of the record kept the token beside the user: move it out at once.
    saveSession(record);
    startupTokenRead = saveToken(record ? legacyToken : null);
    if (record) return { ...base, token: legacyToken, user: record.user, status: "signedIn" };
    return { ...base, token: null, user: null, status: "signedOut" };
  }
  if (found && !record) saveSession(null);

  const mine = session;
  startupTokenRead = loadToken().then(async (token) => {
    if (mine !== session) return;
    if (!record) {
      // A token left behind without a stored sign-in is never used: remove it.
      if (token !== null) await saveToken(null);
      return;
    }
    if (token !== null) {
      useAccountStore.setState({ token, status: "signedIn" });
    } else {
      saveSession(null);
      useAccountStore.setState({ user: null, status: "signedOut" });
    }
  });
  return { ...base, token: null, user: record?.user ?? null, status: record ? "busy" : "signedOut" };
}

/** Reads the stored sign-in again as at the start of a run; for tests. */
export function reloadAccountStore(): void {
  session++;
  useAccountStore.setState(readStoredFields());
}

/** Waits for the token read begun when the store was (re)loaded; for tests. */
export function accountStoreReady(): Promise<void> {
  return startupTokenRead;
}

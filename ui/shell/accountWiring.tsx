// Wires the account store into the views below the AI layer: the start screen's
// account line, and the sign-in check that runs once at start.
import { useEffect, type ReactNode } from "react";
import { useAccountStore } from "../ai/accountStore";
import { WelcomeView } from "../projects/WelcomeView";

const openAccount = () => useAccountStore.getState().setAccountModalOpen(true);

/** The start screen with the account line of its footer. */
export function WelcomeScreen({ creator }: { creator?: ReactNode } = {}) {
  const signedIn = useAccountStore((s) => s.user !== null);
  const model = useAccountStore((s) => s.model);
  return <WelcomeView account={{ signedIn, model, onOpenAccount: openAccount }} creator={creator} />;
}

let verified = false;

/** Verifies the stored sign-in with the service once per run, after the first render. */
export function useSessionCheck(): void {
  useEffect(() => {
    if (verified) return;
    verified = true;
    void useAccountStore.getState().verifySession();
  }, []);
}

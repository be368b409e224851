// Wires the stores of the layers above the start screen into it (the account line, the default
// writing mode, the settings gear), and runs the sign-in check once at start.
import { useEffect, type ReactNode } from "react";
import { useAccountStore } from "../ai/accountStore";
import { WelcomeView } from "../projects/start/WelcomeView";
import { useSettingsStore } from "../settings/settingsStore";

const openAccount = () => useAccountStore.getState().setAccountModalOpen(true);
const openSettings = () => useSettingsStore.getState().setSettingsOpen(true);

/** The start screen with the account line of its footer; it selects the default mode as it appears. */
export function WelcomeScreen({ creator }: { creator?: ReactNode } = {}) {
  const signedIn = useAccountStore((s) => s.user !== null);
  const model = useAccountStore((s) => s.model);
  return (
    <WelcomeView
      defaultMode={useSettingsStore.getState().defaultMode}
      onOpenSettings={openSettings}
      account={{ signedIn, model, onOpenAccount: openAccount }}
      creator={creator}
    />
  );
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

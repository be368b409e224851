// Everything the root runs for the whole life of the page, in its start-up order.
import { useEffect } from "react";
import { onCloseRequested, type Unlisten } from "../host";
import { useProjectStore } from "../projects/projectStore";
import { clearDraft, writeDraft } from "../projects/recoveryDraft";
import { useSettingsStore } from "../settings/settingsStore";
import { listenForHandovers, openLaunchFileOnce } from "./launchHandover";
import { applyTheme, watchSystemTheme } from "./theme";
import { useHostSubscription } from "../common/useHostSubscription";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";
import { sharedStoredWordCounter } from "./wordTotal";

export const DRAFT_INTERVAL_MS = 20_000;

/** Applies the theme setting now and on every change; under "system" it follows the system's scheme. */
export function useThemeSync(): void {
  const theme = useSettingsStore((s) => s.theme);
  useEffect(() => {
    applyTheme(theme);
    if (theme !== "system") return;
    return watchSystemTheme(() => applyTheme("system"));
  }, [theme]);
}

/** Writes a recovery draft every 20 s while a project is open; restarted whenever its record is replaced. */
export function useDraftTimer(): void {
  const project = useProjectStore((s) => s.currentProject);
  useEffect(() => {
    if (!project) return;
    const timer = setInterval(() => writeDraft(), DRAFT_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [project]);
}

/** Removes the stored draft once the project is saved, and once at start (the flag starts set). */
export function useDraftClearing(): void {
  const isSaved = useSavedStateStore((s) => s.isSaved);
  useEffect(() => {
    if (isSaved) clearDraft();
  }, [isSaved]);
}

/**
 * A close request with unsaved work is cancelled: the draft is written and the exit prompt opens.
 * Decided synchronously from the current flag, before the host goes on with the close.
 */
export function answerCloseRequest(event: { preventDefault(): void }): void {
  if (useSavedStateStore.getState().isSaved) return;
  event.preventDefault();
  writeDraft();
  useUIStore.getState().setExitConfirmOpen(true);
}

function subscribeToCloseRequests(): Promise<Unlisten> {
  try {
    return onCloseRequested(answerCloseRequest);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function useCloseRequest(): void {
  useHostSubscription(subscribeToCloseRequests);
}

/** The spellcheck switch takes the "Spellcheck by default" setting once at start. */
export function useSpellcheckDefault(): void {
  useEffect(() => {
    useUIStore.setState({ spellcheckEnabled: useSettingsStore.getState().spellcheckDefault });
  }, []);
}

/** Each time a project opens (its id changes), the session's baseline becomes its total word count. */
export function useSessionBaseline(): void {
  const projectId = useProjectStore((s) => s.currentProject?.id ?? null);
  useEffect(() => {
    if (projectId === null) return;
    // The top bar has just counted these pages: the shared counter recounts only the open one.
    useUIStore.getState().setSessionBaselineWordCount(sharedStoredWordCounter(useProjectStore.getState().documents, null));
  }, [projectId]);
}

async function subscribeAfterLaunchFile(): Promise<Unlisten> {
  // A hand-over that arrives before the launch file has opened is not seen, by design.
  await openLaunchFileOnce();
  return listenForHandovers();
}

/** Opens the launch file, then listens for the files of later launches. */
export function useLaunchHandover(): void {
  useHostSubscription(subscribeAfterLaunchFile);
}

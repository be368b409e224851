// Everything the root runs for the whole life of the page, in its start-up order.
import { useEffect, useState } from "react";
import { onCloseRequested, type Unlisten } from "../host";
import { useEditorStore } from "../editor/editorStore";
import { useProjectStore } from "../projects/projectStore";
import { startAutoSave, stopAutoSave } from "../projects/projectFile";
import { clearDraft, writeDraft } from "../projects/recoveryDraft";
import { useSettingsStore } from "../settings/settingsStore";
import { createAutoSaveReporter, type ReportingSave } from "./autoSaveReporting";
import { listenForHandovers, openLaunchFileOnce } from "./launchHandover";
import { applyTheme, watchSystemTheme } from "./theme";
import { useHostSubscription } from "./useHostSubscription";
import { sharedStoredWordCounter } from "./wordTotal";
import { useUIStore } from "./uiStore";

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

/**
 * One repeating auto-save while a project with a path is open and the interval is above 0. It
 * restarts with a full period at every change of the open page's text, title or notes, of the
 * saved flag, of the path or of the interval, so no auto-save runs while the user keeps typing.
 */
export function useAutoSave(save: ReportingSave): void {
  const isSaved = useUIStore((s) => s.isSaved);
  const hasProject = useProjectStore((s) => s.currentProject !== null);
  const path = useProjectStore((s) => s.currentProject?.path);
  const intervalSec = useSettingsStore((s) => s.autoSaveIntervalSec);
  const [reporter] = useState(createAutoSaveReporter);
  useEffect(() => reporter.attach(), [reporter]);
  useEffect(() => {
    if (!hasProject || !path || !(intervalSec > 0)) {
      stopAutoSave();
      return;
    }
    const restart = () => startAutoSave(intervalSec * 1000, () => reporter.save(save));
    restart();
    // The page's text, title and notes are watched through the store rather than selected, so
    // typing restarts the period without re-rendering the root on every keystroke.
    const unsubscribe = useEditorStore.subscribe((state, previous) => {
      if (
        state.content !== previous.content ||
        state.currentSceneTitle !== previous.currentSceneTitle ||
        state.sceneNotes !== previous.sceneNotes
      )
        restart();
    });
    return () => {
      unsubscribe();
      stopAutoSave();
    };
  }, [reporter, save, isSaved, hasProject, path, intervalSec]);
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
  const isSaved = useUIStore((s) => s.isSaved);
  useEffect(() => {
    if (isSaved) clearDraft();
  }, [isSaved]);
}

/**
 * A close request with unsaved work is cancelled: the draft is written and the exit prompt opens.
 * Decided synchronously from the current flag, before the host goes on with the close.
 */
export function answerCloseRequest(event: { preventDefault(): void }): void {
  if (useUIStore.getState().isSaved) return;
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

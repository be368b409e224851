// Keeps a failing auto-save from showing its error box at every tick.
import { useUIStore } from "./uiStore";

/** The save pipeline as the auto-save timer calls it: failures reported with a message box or quietly. */
export type ReportingSave = (options: { reportFailure: boolean }) => Promise<void>;

/**
 * Wraps the save pipeline for the auto-save timer. The first failing auto-save shows its error
 * box; later ticks keep trying but stay quiet until some save (by hand or by the timer) has
 * succeeded again, since a broken disk or a removed folder would otherwise raise a box every
 * interval while the user is still reading the last one. Saves by hand always report.
 */
export function createAutoSaveTick(save: ReportingSave): { tick: () => Promise<void>; dispose: () => void } {
  let failureShown = false;
  // Any successful save, from whatever source, clears the quiet state.
  const unsubscribe = useUIStore.subscribe((state, previous) => {
    if (state.isSaved && !previous.isSaved) failureShown = false;
  });
  const tick = async () => {
    await save({ reportFailure: !failureShown });
    const { isSaved, isSaving } = useUIStore.getState();
    if (!isSaved && !isSaving) failureShown = true;
  };
  return { tick, dispose: unsubscribe };
}

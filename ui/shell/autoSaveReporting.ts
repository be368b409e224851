// Keeps a failing auto-save from showing its error box at every tick.
import type { SaveOutcome } from "../projects/savePipeline";
import { useUIStore } from "../common/uiStore";

/** The save pipeline as the auto-save timer calls it: failures reported with a message box or quietly. */
export type ReportingSave = (options: { reportFailure: boolean }) => Promise<SaveOutcome>;

export interface AutoSaveReporter {
  /** One auto-save: reports a failure only when none has been reported since the last success. */
  save: (performSave: ReportingSave) => Promise<void>;
  /** Starts watching the saved flag for successes; returns the function that stops it. */
  attach: () => () => void;
}

/**
 * The first failing auto-save shows its error box; later ticks keep trying but stay quiet until
 * some save (by hand or by the timer) has succeeded again, since a broken disk or a removed
 * folder would otherwise raise a box every interval. Saves by hand always report. One reporter
 * lives as long as the root, across every restart of the timer.
 */
export function createAutoSaveReporter(): AutoSaveReporter {
  let failureShown = false;
  return {
    save: async (performSave) => {
      const outcome = await performSave({ reportFailure: !failureShown });
      // The outcome, not the saved flag: a save that succeeded while the user kept typing
      // leaves the flag clear, yet the next failure must show its box again.
      if (outcome === "failed") failureShown = true;
      else if (outcome === "saved") failureShown = false;
    },
    // Any successful save, from whatever source, ends the quiet spell.
    attach: () =>
      useUIStore.subscribe((state, previous) => {
        if (state.isSaved && !previous.isSaved) failureShown = false;
      }),
  };
}

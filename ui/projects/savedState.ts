// The saved state of the open project, in one place: whether everything is on disk, whether a
// save is running, the count of edits (so that a save can tell whether one came in while it was
// writing), and the auto-save timer with its failure reporting.
//
// Every edit of the page tree, a page, the project's name, mode or metadata calls `markEdited`;
// only the save pipeline sets the flag again. Opening, starting and closing a project leave it.
import { useEffect, useState } from "react";
import { create } from "zustand";
import { useEditorStore } from "../common/editorStore";
import { useProjectStore } from "./projectStore";

export interface SavedState {
  /** Everything is on disk: false from the first edit until a save succeeds. Set at start. */
  isSaved: boolean;
  /** A save is running. */
  isSaving: boolean;
  /** Both flags in one update; the save pipeline's way of reporting where it is. */
  setSaveStatus: (isSaving: boolean, isSaved: boolean) => void;
}

export const useSavedStateStore = create<SavedState>()((set) => ({
  isSaved: true,
  isSaving: false,
  // Every keystroke reports an edit; keeping the state object when nothing changes spares every
  // subscriber a call.
  setSaveStatus: (isSaving, isSaved) =>
    set((s) => (s.isSaving === isSaving && s.isSaved === isSaved ? s : { isSaving, isSaved })),
}));

// Kept beside the store rather than in it, so that counting a keystroke tells no subscriber.
let editCount = 0;

/** The project changed: it counts as unsaved until the next successful save. */
export function markEdited(): void {
  editCount++;
  useSavedStateStore.getState().setSaveStatus(false, false);
}

/** The number of edits so far; two readings tell whether an edit came in between. */
export function getEditCount(): number {
  return editCount;
}

// ---- The auto-save timer ----

let autoSaveTimer: ReturnType<typeof setInterval> | null = null;

/** Calls `save` every interval until stopped; replaces any running timer. A failure is logged and the timer goes on. */
export function startAutoSave(intervalMs: number, save: () => unknown): void {
  stopAutoSave();
  autoSaveTimer = setInterval(() => {
    Promise.resolve()
      .then(save)
      .catch((error) => console.error("Auto-save failed:", error));
  }, intervalMs);
}

export function stopAutoSave(): void {
  if (autoSaveTimer !== null) clearInterval(autoSaveTimer);
  autoSaveTimer = null;
}

// ---- Reporting the failures of auto-saves ----

/** How one save ended: written, failed (reported or logged), or nothing to write (a cancelled dialog). */
export type SaveOutcome = "saved" | "failed" | "cancelled";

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
      useSavedStateStore.subscribe((state, previous) => {
        if (state.isSaved && !previous.isSaved) failureShown = false;
      }),
  };
}

/**
 * One repeating auto-save while a project with a path is open and the interval is above 0. It
 * restarts with a full period at every change of the open page's text, title or notes, of the
 * saved flag, of the path or of the interval, so no auto-save runs while the user keeps typing.
 */
export function useAutoSave(save: ReportingSave, intervalSec: number): void {
  const isSaved = useSavedStateStore((s) => s.isSaved);
  const hasProject = useProjectStore((s) => s.currentProject !== null);
  const path = useProjectStore((s) => s.currentProject?.path);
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

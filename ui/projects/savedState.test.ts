import { afterEach, describe, expect, it, vi } from "vitest";
import {
  createAutoSaveReporter,
  getEditCount,
  markEdited,
  startAutoSave,
  stopAutoSave,
  useSavedStateStore,
  type ReportingSave,
} from "./savedState";

afterEach(() => {
  stopAutoSave();
  vi.useRealTimers();
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

describe("the saved flag", () => {
  it("starts saved and not saving", () => {
    expect(useSavedStateStore.getState()).toMatchObject({ isSaved: true, isSaving: false });
  });

  it("an edit counts and clears both flags, also while a save runs", () => {
    useSavedStateStore.getState().setSaveStatus(true, false);
    const before = getEditCount();
    markEdited();
    markEdited();
    expect(getEditCount()).toBe(before + 2);
    expect(useSavedStateStore.getState()).toMatchObject({ isSaved: false, isSaving: false });
  });

  it("tells subscribers only when a flag changes, not at every edit", () => {
    const listener = vi.fn();
    const stop = useSavedStateStore.subscribe(listener);
    markEdited();
    markEdited();
    useSavedStateStore.getState().setSaveStatus(false, false);
    useSavedStateStore.getState().setSaveStatus(false, true);
    stop();
    expect(listener).toHaveBeenCalledTimes(2);
    expect(useSavedStateStore.getState()).toMatchObject({ isSaving: false, isSaved: true });
  });
});

it("auto-save ticks every interval and logs a failure without stopping", async () => {
  vi.useFakeTimers();
  const log = vi.spyOn(console, "error").mockImplementation(() => {});
  let calls = 0;
  startAutoSave(1000, () => {
    calls++;
    throw new Error("disk gone");
  });
  await vi.advanceTimersByTimeAsync(3000);
  stopAutoSave();
  await vi.advanceTimersByTimeAsync(3000);
  expect(calls).toBe(3);
  expect(log).toHaveBeenCalledWith("Auto-save failed:", expect.any(Error));
});

/** A save pipeline stand-in: each call ends saved or failed by the next outcome, like the real one. */
function fakeSave(outcomes: boolean[]) {
  const reported: boolean[] = [];
  const save: ReportingSave = async ({ reportFailure }) => {
    const ok = outcomes.shift() ?? true;
    useSavedStateStore.getState().setSaveStatus(true, false);
    await Promise.resolve();
    if (!ok) reported.push(reportFailure);
    useSavedStateStore.getState().setSaveStatus(false, ok);
    return ok ? "saved" : "failed";
  };
  return { save, reported };
}

describe("auto-save failure reporting", () => {
  it("reports the first failure only, until a save succeeds again", async () => {
    const reporter = createAutoSaveReporter();
    const detach = reporter.attach();
    const { save, reported } = fakeSave([false, false, false, true, false, false]);
    for (let tick = 0; tick < 6; tick++) await reporter.save(save);
    // Ticks 1-3 fail (one box), tick 4 succeeds, ticks 5-6 fail again (one more box).
    expect(reported).toEqual([true, false, false, true, false]);
    detach();
  });

  it("reports again after a save by hand has succeeded meanwhile", async () => {
    const reporter = createAutoSaveReporter();
    const detach = reporter.attach();
    const { save, reported } = fakeSave([false, false]);
    await reporter.save(save);
    // A save from elsewhere (Ctrl+S) ends saved.
    useSavedStateStore.getState().setSaveStatus(true, false);
    useSavedStateStore.getState().setSaveStatus(false, true);
    await reporter.save(save);
    expect(reported).toEqual([true, true]);
    detach();
  });

  it("a save that succeeded while the user kept typing does not silence the next failure", async () => {
    const reporter = createAutoSaveReporter();
    const detach = reporter.attach();
    const reported: boolean[] = [];
    const outcomes: Array<"saved" | "failed"> = ["failed", "saved", "failed"];
    const save: ReportingSave = async ({ reportFailure }) => {
      const outcome = outcomes.shift() ?? "saved";
      if (outcome === "failed") reported.push(reportFailure);
      // Written, but an edit came in meanwhile: the flag stays clear in every case.
      useSavedStateStore.getState().setSaveStatus(false, false);
      return outcome;
    };
    for (let tick = 0; tick < 3; tick++) await reporter.save(save);
    expect(reported).toEqual([true, true]);
    detach();
  });

  it("passes the pipeline's own rejection on to the timer, which logs it", async () => {
    const reporter = createAutoSaveReporter();
    const failing = vi.fn<ReportingSave>().mockRejectedValue(new Error("boom"));
    await expect(reporter.save(failing)).rejects.toThrow("boom");
  });
});

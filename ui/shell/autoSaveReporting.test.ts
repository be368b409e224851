import { afterEach, describe, expect, it, vi } from "vitest";
import { createAutoSaveReporter, type ReportingSave } from "./autoSaveReporting";
import { useUIStore } from "./uiStore";

afterEach(() => useUIStore.setState(useUIStore.getInitialState(), true));

/** A save pipeline stand-in: each call ends saved or failed by the next outcome, like the real one. */
function fakeSave(outcomes: boolean[]) {
  const reported: boolean[] = [];
  const save: ReportingSave = async ({ reportFailure }) => {
    const ok = outcomes.shift() ?? true;
    useUIStore.getState().setSaveStatus(true, false);
    await Promise.resolve();
    if (!ok) reported.push(reportFailure);
    useUIStore.getState().setSaveStatus(false, ok);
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
    useUIStore.getState().setSaveStatus(true, false);
    useUIStore.getState().setSaveStatus(false, true);
    await reporter.save(save);
    expect(reported).toEqual([true, true]);
    detach();
  });

  it("passes the pipeline's own rejection on to the timer, which logs it", async () => {
    const reporter = createAutoSaveReporter();
    const failing = vi.fn<ReportingSave>().mockRejectedValue(new Error("boom"));
    await expect(reporter.save(failing)).rejects.toThrow("boom");
  });
});

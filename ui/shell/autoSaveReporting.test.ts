import { afterEach, describe, expect, it, vi } from "vitest";
import { createAutoSaveReporter, type ReportingSave } from "./autoSaveReporting";
import { useUIStore } from "../common/uiStore";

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
    useUIStore.getState().setSaveStatus(true, false);
    useUIStore.getState().setSaveStatus(false, true);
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
      useUIStore.getState().setSaveStatus(false, false);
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

import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ProgressNotice } from "./ProgressNotice";
import { PROGRESS_DELAY_MS, useProgressStore, withProgress } from "./progress";

beforeEach(() => {
  vi.useFakeTimers();
  useProgressStore.setState({ label: null });
});
afterEach(() => vi.useRealTimers());

describe("withProgress", () => {
  it("shows the notice only for work longer than half a second, and removes it at the end", async () => {
    render(<ProgressNotice />);
    let finish!: () => void;
    const running = withProgress("Compiling…", () => new Promise<void>((resolve) => (finish = resolve)));
    await act(async () => void vi.advanceTimersByTime(PROGRESS_DELAY_MS - 1));
    expect(screen.queryByRole("status")).toBeNull();
    await act(async () => void vi.advanceTimersByTime(1));
    expect(screen.getByRole("status").textContent).toBe("Compiling…");
    await act(async () => {
      finish();
      await running;
    });
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("never shows the notice for quick work, also when it fails", async () => {
    await expect(withProgress("Importing…", async () => Promise.reject(new Error("bad")))).rejects.toThrow("bad");
    vi.advanceTimersByTime(PROGRESS_DELAY_MS * 2);
    expect(useProgressStore.getState().label).toBeNull();
  });
});

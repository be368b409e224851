// Progress of long imports, exports and compiles: shown only when the work takes more than half a
// second, so quick work never flashes a notice.
import { create } from "zustand";

interface ProgressState {
  /** The notice shown, or null when no long work runs. */
  label: string | null;
  setLabel: (label: string | null) => void;
}

export const useProgressStore = create<ProgressState>()((set) => ({
  label: null,
  setLabel: (label) => set({ label }),
}));

export const PROGRESS_DELAY_MS = 500;

/** Runs the work; after half a second without an answer the notice with the label is shown until it ends. */
export async function withProgress<T>(label: string, work: () => Promise<T>): Promise<T> {
  const timer = setTimeout(() => useProgressStore.getState().setLabel(label), PROGRESS_DELAY_MS);
  try {
    return await work();
  } finally {
    clearTimeout(timer);
    if (useProgressStore.getState().label === label) useProgressStore.getState().setLabel(null);
  }
}

/** Lets the window paint and take input between chunks of long work. */
export function yieldToWindow(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

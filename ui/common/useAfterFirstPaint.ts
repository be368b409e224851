// For parts of a view that need not be in its first frame (below the fold of the start screen): they
// render once that frame is painted, so the window shows the rest sooner.
import { useEffect, useState } from "react";

/** False in the first render, true from the task after the next frame (its paint) on. */
export function useAfterFirstPaint(): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => setPainted(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, []);
  return painted;
}

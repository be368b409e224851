// Keeps the window title in step with the open project.
import { useEffect } from "react";
import { setTitle } from "../host";
import { useProjectStore } from "../projects/projectStore";
import { buildWindowTitle } from "./windowTitle";
import { useSavedStateStore } from "../projects/savedState";

/**
 * Keeps the window title in step while the calling view is mounted. Failures
 * (outside the desktop shell, or a refused call) leave the title as it was.
 */
export function useWindowTitle(): void {
  const name = useProjectStore((s) => s.currentProject?.name ?? null);
  const isSaved = useSavedStateStore((s) => s.isSaved);
  useEffect(() => {
    try {
      setTitle(buildWindowTitle(name, isSaved)).catch(() => {});
    } catch {
      // Thrown at once when the page runs without the host bridge: nothing to update.
    }
  }, [name, isSaved]);
}

// The window title that follows the open project's name and saved flag.
import { useEffect } from "react";
import { setTitle } from "../host";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "./uiStore";

export const PRODUCT_NAME = "Quillary";

/** "Name — Quillary", with " •" after the name while unsaved; the product name alone without a name. */
export function buildWindowTitle(projectName: string | null | undefined, isSaved: boolean): string {
  if (!projectName) return PRODUCT_NAME;
  return `${projectName}${isSaved ? "" : " \u2022"} \u2014 ${PRODUCT_NAME}`;
}

/**
 * Keeps the window title in step while the calling view is mounted. Failures
 * (outside the desktop shell, or a refused call) leave the title as it was.
 */
export function useWindowTitle(): void {
  const name = useProjectStore((s) => s.currentProject?.name ?? null);
  const isSaved = useUIStore((s) => s.isSaved);
  useEffect(() => {
    try {
      setTitle(buildWindowTitle(name, isSaved)).catch(() => {});
    } catch {
      // Thrown at once when the page runs without the host bridge: nothing to update.
    }
  }, [name, isSaved]);
}

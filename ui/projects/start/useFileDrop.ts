// Files dropped on the start screen: the drop layer while dragging, and opening the dropped path.
import { useCallback, useEffect, useState } from "react";
import { message, onDragDropEvent, type DragDropEvent } from "../../host";
import { errorText } from "../../host/bridge";
import { useHostSubscription } from "../../common/useHostSubscription";
import { openAnyPath } from "../openAnyPath";
import { isQlpPath } from "../storage/projectFormat";

export const NO_PROJECT_DROPPED = "No project found at the dropped path";

/** The path a drop opens: its first ".qlp" path (any case), else its first path, else none. */
export function pickDroppedPath(paths: readonly string[]): string | null {
  return paths.find(isQlpPath) ?? paths[0] ?? null;
}

/** Opens the dropped path; a failure, "nothing there" included, is shown in a message box. */
export async function openDroppedPath(path: string): Promise<void> {
  try {
    if (!(await openAnyPath(path))) throw new Error(NO_PROJECT_DROPPED);
  } catch (error) {
    try {
      await message(`Could not open the dropped file: ${errorText(error)}`, { title: "Quillary", kind: "error" });
    } catch (boxError) {
      console.error("Could not open dropped file:", error, boxError);
    }
  }
}

/** Whether files are being dragged over the window; drops are taken while the caller is mounted. */
export function useFileDrop(): boolean {
  const [dragging, setDragging] = useState(false);
  const subscribe = useCallback(
    () =>
      onDragDropEvent((event: DragDropEvent) => {
        if (event.type === "enter" || event.type === "over") {
          setDragging(true);
        } else if (event.type === "leave") {
          setDragging(false);
        } else if (event.type === "drop") {
          setDragging(false);
          const path = pickDroppedPath(event.paths ?? []);
          if (path) void openDroppedPath(path);
        }
      }),
    [],
  );
  useHostSubscription(subscribe);
  useEffect(() => () => setDragging(false), []);
  return dragging;
}

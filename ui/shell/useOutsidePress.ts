// Closes a drop-down panel on a mouse press outside it and its toggle button.
import { useEffect, type RefObject } from "react";

/**
 * While `active`, a mouse-button press whose target lies in neither element calls
 * `onOutside`. A press on the toggle is left to the toggle's own click.
 */
export function useOutsidePress(
  active: boolean,
  panelRef: RefObject<HTMLElement | null>,
  toggleRef: RefObject<HTMLElement | null> | undefined,
  onOutside: () => void,
): void {
  useEffect(() => {
    if (!active) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target && panelRef.current?.contains(target)) return;
      if (target && toggleRef?.current?.contains(target)) return;
      onOutside();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [active, panelRef, toggleRef, onOutside]);
}

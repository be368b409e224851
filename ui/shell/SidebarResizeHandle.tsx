// The strip between a sidebar and the centre pane: drag to resize, double-click to reset, button to collapse.
import { useEffect, useState, type MouseEvent as ReactMouseEvent } from "react";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useUIStore, type SidebarSide } from "../common/uiStore";

/** The sidebar width for a pointer at `clientX`: from the window's left edge, or from its right edge. */
export function widthFromPointer(side: SidebarSide, clientX: number, innerWidth: number): number {
  return side === "left" ? clientX : innerWidth - clientX;
}

export function SidebarResizeHandle({ side }: { side: SidebarSide }) {
  const collapsed = useUIStore((s) => (side === "left" ? s.leftSidebarCollapsed : s.rightSidebarCollapsed));
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (!dragging) return;
    const onMove = (event: MouseEvent) => {
      useUIStore.getState().setSidebarWidth(side, widthFromPointer(side, event.clientX, window.innerWidth));
    };
    const onUp = () => setDragging(false);
    document.body.style.cursor = "col-resize";
    document.body.style.userSelect = "none";
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
    return () => {
      document.body.style.cursor = "";
      document.body.style.userSelect = "";
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
  }, [dragging, side]);

  const onMouseDown = (event: ReactMouseEvent) => {
    if (collapsed) return;
    // No text selection may start under the drag.
    event.preventDefault();
    setDragging(true);
  };
  const onDoubleClick = () => {
    if (!collapsed) useUIStore.getState().resetSidebarWidth(side);
  };

  const sideName = side === "left" ? "left" : "right";
  const label = `${collapsed ? "Expand" : "Collapse"} ${sideName} sidebar`;
  const pointsLeft = side === "left" ? !collapsed : collapsed;
  const Chevron = pointsLeft ? ChevronLeft : ChevronRight;

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={`Resize ${sideName} sidebar`}
      data-testid={`resize-handle-${side}`}
      onMouseDown={onMouseDown}
      onDoubleClick={onDoubleClick}
      className={`group relative w-[6px] shrink-0 ${
        collapsed ? "" : "cursor-col-resize transition-colors hover:bg-[#E8861A]/30"
      } ${dragging ? "bg-[#E8861A]/30" : ""}`}
    >
      <button
        type="button"
        title={label}
        aria-label={label}
        onMouseDown={(event) => event.stopPropagation()}
        onDoubleClick={(event) => event.stopPropagation()}
        onClick={() => useUIStore.getState().toggleSidebarCollapsed(side)}
        className={`absolute top-1/2 z-10 flex h-10 w-5 -translate-y-1/2 items-center justify-center rounded-md border border-gray-200 bg-white text-gray-400 shadow-sm transition-opacity hover:border-[#E8861A] hover:text-[#E8861A] ${
          side === "left" ? "left-[-6px]" : "right-[-6px]"
        } ${collapsed ? "opacity-90" : "opacity-0 group-hover:opacity-100"}`}
      >
        <Chevron size={13} />
      </button>
    </div>
  );
}

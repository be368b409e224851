/// Files dragged over and dropped on the window.
import { listen, type Unlisten } from "./bridge";

export interface DragDropEvent {
  type: "enter" | "over" | "leave" | "drop";
  paths: string[];
  position: { x: number; y: number };
}

export function onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<Unlisten> {
  return listen<DragDropEvent>("drag-drop", (event) => handler(event.payload));
}

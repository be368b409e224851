import { useCallback, useState, type MouseEvent, type ReactNode } from "react";
import type { Editor } from "@tiptap/react";
import { EditorContextMenu } from "./EditorContextMenu";

export interface EditorContextMenuHandle {
  /** Put on the scroll area around the editor. */
  onContextMenu: (event: MouseEvent) => void;
  /** The open menu, or null while closed. */
  menu: ReactNode;
}

/** The editor's own right-click menu: its position and the handler that opens it. */
export function useEditorContextMenu(editor: Editor | null): EditorContextMenuHandle {
  const [position, setPosition] = useState<{ x: number; y: number } | null>(null);
  const close = useCallback(() => setPosition(null), []);
  const onContextMenu = useCallback(
    (event: MouseEvent) => {
      if (!editor) return;
      event.preventDefault();
      setPosition({ x: event.clientX, y: event.clientY });
    },
    [editor],
  );
  const menu = editor && position ? <EditorContextMenu editor={editor} x={position.x} y={position.y} onClose={close} /> : null;
  return { onContextMenu, menu };
}

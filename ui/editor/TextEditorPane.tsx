import { EditorContent } from "@tiptap/react";
import { useUIStore } from "../common/uiStore";
import "./editor.css";
import { FindReplaceBar } from "./FindReplaceBar";
import { useEditorContextMenu } from "./useEditorContextMenu";
import { useTextEditor } from "./useTextEditor";

/** The normal layout's scroll pane around the text editor; the only thing that prints. */
export function TextEditorPane() {
  const editor = useTextEditor();
  const columnsMode = useUIStore((s) => s.columnsMode);
  const { onContextMenu, menu } = useEditorContextMenu(editor);
  return (
    <div
      className="print-area min-h-0 flex-1 overflow-y-auto px-6 py-2"
      onContextMenu={onContextMenu}
      data-testid="text-editor-pane"
    >
      <FindReplaceBar />
      <EditorContent editor={editor} className={columnsMode ? "editor-columns" : undefined} data-testid="text-editor" />
      {menu}
    </div>
  );
}

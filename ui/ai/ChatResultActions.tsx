import type { ReactNode } from "react";
import { Copy, CornerDownLeft, Grid3x3, Replace } from "lucide-react";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { isSheetContent } from "../sheets/sheetContent";
import { useUIStore } from "../common/uiStore";
import { applyReplyToSheet, copyReply, insertReply, replaceWithReply } from "./replyActions";

function ActionButton(props: { icon: ReactNode; label: string; title: string; disabled?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      title={props.title}
      disabled={props.disabled}
      onClick={props.onClick}
      className="flex items-center gap-1 rounded border border-gray-200 px-1.5 py-0.5 text-[10px] text-gray-600 hover:border-gray-300 hover:bg-gray-50 disabled:opacity-40 disabled:hover:bg-transparent"
    >
      {props.icon}
      {props.label}
    </button>
  );
}

/** The row under a finished reply. */
export function ChatResultActions({ content }: { content: string }) {
  // Selectors that give flags, so typing in the page does not re-render every row.
  const onSheet = useEditorStore((s) => isSheetContent(s.content));
  const hasEditor = useEditorInstanceStore((s) => s.editor !== null);
  const isLocked = useUIStore((s) => s.isLocked);
  return (
    <div className="mt-1.5 flex flex-wrap gap-1" role="group" aria-label="Reply actions">
      {onSheet ? (
        <ActionButton
          icon={<Grid3x3 size={11} />}
          label="Apply to sheet"
          title="Replace the grid with this result (parsed as CSV)"
          disabled={isLocked}
          onClick={() => applyReplyToSheet(content)}
        />
      ) : (
        <>
          <ActionButton
            icon={<CornerDownLeft size={11} />}
            label="Insert"
            title="Insert at cursor"
            disabled={!hasEditor || isLocked}
            onClick={() => insertReply(content)}
          />
          <ActionButton
            icon={<Replace size={11} />}
            label="Replace"
            title="Replace selection (or whole page)"
            disabled={!hasEditor || isLocked}
            onClick={() => replaceWithReply(content)}
          />
        </>
      )}
      <ActionButton icon={<Copy size={11} />} label="Copy" title="Copy" onClick={() => void copyReply(content)} />
    </div>
  );
}

import { useEffect, useRef, type ReactNode } from "react";
import { useEditorState, type Editor } from "@tiptap/react";
import { ClipboardPaste, Copy, Scissors, SpellCheck, TextSelect } from "lucide-react";
import { useUIStore } from "../common/uiStore";
import { copySelection, cutSelection, pasteFromClipboard, systemClipboard } from "./clipboardCommands";

const MENU_WIDTH = 240;
const MENU_HEIGHT = 320;

export interface ContextMenuItemProps {
  icon: ReactNode;
  label: string;
  onSelect: () => void;
  disabled?: boolean;
}

export function ContextMenuItem({ icon, label, onSelect, disabled = false }: ContextMenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      disabled={disabled}
      onClick={onSelect}
      className={`flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm text-gray-700 ${disabled ? "opacity-40" : "hover:bg-gray-100"}`}
    >
      <span className="text-gray-400">{icon}</span>
      {label}
    </button>
  );
}

export function ContextMenuSeparator() {
  return <div role="separator" className="my-1 h-px bg-gray-100" />;
}

export interface EditorContextMenuProps {
  editor: Editor;
  x: number;
  y: number;
  onClose: () => void;
}

const isLockedNow = () => useUIStore.getState().isLocked;

/** The clipboard commands, select all and the spellcheck switch, at the pointer. */
export function EditorContextMenu({ editor, x, y, onClose }: EditorContextMenuProps) {
  const isLocked = useUIStore((s) => s.isLocked);
  const spellcheckEnabled = useUIStore((s) => s.spellcheckEnabled);
  const toggleSpellcheck = useUIStore((s) => s.toggleSpellcheck);
  const hasSelection = useEditorState({
    editor,
    selector: ({ editor: live }) => !live.state.selection.empty,
  });
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPointerDown = (event: globalThis.MouseEvent) => {
      if (menuRef.current && !menuRef.current.contains(event.target as Node)) onClose();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented) onClose();
    };
    window.addEventListener("mousedown", onPointerDown, true);
    window.addEventListener("keydown", onKeyDown);
    return () => {
      window.removeEventListener("mousedown", onPointerDown, true);
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [onClose]);

  const choose = (action: () => void) => () => {
    onClose();
    action();
  };

  const left = Math.min(x, window.innerWidth - MENU_WIDTH);
  const top = Math.min(y, window.innerHeight - MENU_HEIGHT);

  return (
    <div
      ref={menuRef}
      role="menu"
      aria-label="Editor context menu"
      data-testid="editor-context-menu"
      style={{ left, top }}
      className="fixed z-70 min-w-[210px] rounded-lg border border-gray-200 bg-white py-1 shadow-lg"
      onContextMenu={(event) => event.preventDefault()}
    >
      {hasSelection && (
        <ContextMenuItem
          icon={<Scissors size={14} />}
          label="Cut"
          disabled={isLocked}
          onSelect={choose(() => void cutSelection(editor, systemClipboard(), isLockedNow))}
        />
      )}
      {hasSelection && (
        <ContextMenuItem icon={<Copy size={14} />} label="Copy" onSelect={choose(() => void copySelection(editor, systemClipboard()))} />
      )}
      <ContextMenuItem
        icon={<ClipboardPaste size={14} />}
        label="Paste"
        disabled={isLocked}
        onSelect={choose(() => void pasteFromClipboard(editor, systemClipboard(), isLockedNow))}
      />
      <ContextMenuItem
        icon={<TextSelect size={14} />}
        label="Select all"
        onSelect={choose(() => editor.chain().focus().selectAll().run())}
      />
      <ContextMenuSeparator />
      <ContextMenuItem
        icon={<SpellCheck size={14} />}
        label={spellcheckEnabled ? "Disable spellcheck" : "Enable spellcheck"}
        onSelect={choose(toggleSpellcheck)}
      />
    </div>
  );
}

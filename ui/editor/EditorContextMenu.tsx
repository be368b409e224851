import { useEffect, useRef, useState, type ReactNode } from "react";
import { useEditorState, type Editor } from "@tiptap/react";
import {
  CheckCheck,
  ChevronRight,
  ClipboardPaste,
  Copy,
  Drama,
  MessageCircleQuestionMark,
  Pen,
  RotateCcw,
  Scissors,
  Sparkles,
  SpellCheck,
  TextSelect,
} from "lucide-react";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { getNamedCharacters } from "../story/characters";
import { copySelection, cutSelection, pasteFromClipboard, systemClipboard } from "./clipboardCommands";
import { getEditorAi, type EditorAiRequest } from "./editorAi";
import { useEditorStore } from "../common/editorStore";

const MENU_WIDTH = 240;
const MENU_HEIGHT = 320;

export interface ContextMenuItemProps {
  icon: ReactNode;
  label: string;
  onSelect: () => void;
  disabled?: boolean;
  /** Set on an entry that opens a list below it: its open state. */
  expanded?: boolean;
  /** Drawn at the right end of the entry. */
  trailing?: ReactNode;
  className?: string;
}

export function ContextMenuItem({ icon, label, onSelect, disabled = false, expanded, trailing, className = "" }: ContextMenuItemProps) {
  return (
    <button
      type="button"
      role="menuitem"
      disabled={disabled}
      aria-expanded={expanded}
      onClick={onSelect}
      className={`flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm text-gray-700 ${disabled ? "opacity-40" : "hover:bg-gray-100"} ${className}`}
    >
      <span className="text-gray-400">{icon}</span>
      <span className="flex-1">{label}</span>
      {trailing}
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

/** The act-as prompt for one character; the name as stored. */
export function actAsPrompt(name: string, hasSelection: boolean): string {
  const where = hasSelection ? "in the selected passage" : "at this point in the story";
  return `Act as ${name}. Staying true to their profile, react in ${name}'s voice: what would they say, think, or do ${where}?`;
}

/** Opens a collapsed assistant column, then sends; the selection is the context whenever there is one. */
function requestAi(editor: Editor, request: Pick<EditorAiRequest, "input" | "toolId" | "toolLabel">): void {
  const ui = useUIStore.getState();
  if (ui.rightSidebarCollapsed) ui.toggleSidebarCollapsed("right");
  const hasSelection = !editor.state.selection.empty;
  getEditorAi().send({
    ...request,
    mode: useUIStore.getState().writingMode,
    sceneNotes: useEditorStore.getState().sceneNotes,
    ...(hasSelection ? { scope: "document" as const } : {}),
  });
}

function askAi(editor: Editor): void {
  const ui = useUIStore.getState();
  if (ui.rightSidebarCollapsed) ui.toggleSidebarCollapsed("right");
  getEditorAi().setChatInput(editor.state.selection.empty ? "About this page: " : "About the selected passage: ");
}

/** The clipboard commands, select all and the spellcheck switch, at the pointer. */
export function EditorContextMenu({ editor, x, y, onClose }: EditorContextMenuProps) {
  const isLocked = useUIStore((s) => s.isLocked);
  const spellcheckEnabled = useUIStore((s) => s.spellcheckEnabled);
  const toggleSpellcheck = useUIStore((s) => s.toggleSpellcheck);
  const hasSelection = useEditorState({
    editor,
    selector: ({ editor: live }) => !live.state.selection.empty,
  });
  const documents = useProjectStore((s) => s.documents);
  const characters = getNamedCharacters(documents);
  const [castOpen, setCastOpen] = useState(false);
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
      {hasSelection && (
        <ContextMenuItem
          icon={<RotateCcw size={14} />}
          label="Rewrite with AI"
          onSelect={choose(() => requestAi(editor, { input: "Rewrite the selected passage.", toolId: "rewrite", toolLabel: "Rewrite" }))}
        />
      )}
      {hasSelection && (
        <ContextMenuItem
          icon={<Pen size={14} />}
          label="Expand with AI"
          onSelect={choose(() => requestAi(editor, { input: "Expand the selected passage.", toolId: "expand", toolLabel: "Expand" }))}
        />
      )}
      {hasSelection && (
        <ContextMenuItem
          icon={<CheckCheck size={14} />}
          label="Proofread with AI"
          onSelect={choose(() =>
            requestAi(editor, { input: "Proofread the selected passage.", toolId: "proofread", toolLabel: "Proofread" }),
          )}
        />
      )}
      <ContextMenuItem icon={<MessageCircleQuestionMark size={14} />} label={"Ask AI\u2026"} onSelect={choose(() => askAi(editor))} />
      {characters.length > 0 && (
        <ContextMenuItem
          icon={<Drama size={14} />}
          label="Act as character"
          expanded={castOpen}
          onSelect={() => setCastOpen((open) => !open)}
          trailing={<ChevronRight size={13} className={`text-gray-300 transition-transform ${castOpen ? "rotate-90" : ""}`} />}
        />
      )}
      {castOpen &&
        characters.map((character, index) => (
          <ContextMenuItem
            key={`${index}-${character.id}`}
            className="pl-9"
            icon={<Sparkles size={12} className="text-[#E8861A]" />}
            label={character.name}
            onSelect={choose(() => requestAi(editor, { input: actAsPrompt(character.name, hasSelection) }))}
          />
        ))}
      <ContextMenuSeparator />
      <ContextMenuItem
        icon={<SpellCheck size={14} />}
        label={spellcheckEnabled ? "Disable spellcheck" : "Enable spellcheck"}
        onSelect={choose(toggleSpellcheck)}
      />
    </div>
  );
}

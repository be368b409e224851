import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useEditorState, type Editor } from "@tiptap/react";
import {
  Bold,
  Columns3,
  Heading1,
  Heading2,
  Heading3,
  Image as ImageIcon,
  Italic,
  Link as LinkIcon,
  List,
  ListOrdered,
  Quote,
  Redo2,
  Rows3,
  Strikethrough,
  Table,
  Trash2,
  Underline,
  Undo2,
} from "lucide-react";
import { useUIStore } from "../common/uiStore";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { insertImageFromDisk } from "./insertImageFromDisk";
import { applyLink, linkAtSelection, removeLink } from "./linkCommands";
import { readToolbarState, sameToolbarState } from "./toolbarState";

export interface ToolbarButtonProps {
  onClick: () => void;
  active?: boolean;
  disabled: boolean;
  title: string;
  children: ReactNode;
}

/** An icon button that leaves the keyboard focus (and so the selection) in the editor. */
export function ToolbarButton({ onClick, active, disabled, title, children }: ToolbarButtonProps) {
  // Hover colours only on enabled buttons: the dark themes re-colour the plain hover classes.
  const look = active ? "bg-[#FFF3E6] text-[#E8861A]" : disabled ? "text-gray-500" : "text-gray-500 hover:bg-gray-100 hover:text-gray-800";
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active === undefined ? undefined : active}
      disabled={disabled}
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
      className={`rounded p-1.5 disabled:cursor-default disabled:opacity-40 ${look}`}
    >
      {children}
    </button>
  );
}

export function ToolbarSeparator() {
  return <div aria-hidden="true" className="mx-1 h-5 w-px bg-gray-200" />;
}

const ICON = 15;
const isLockedNow = () => useUIStore.getState().isLocked;

/** The formatting row above the text editor; nothing at all without an editor. */
export function FormattingToolbar() {
  const editor = useEditorInstanceStore((s) => s.editor);
  return editor ? <ToolbarRows editor={editor} /> : null;
}

function ToolbarRows({ editor }: { editor: Editor }) {
  const locked = useUIStore((s) => s.isLocked);
  // Re-renders only when a button's state actually changes, not on every keystroke.
  const state = useEditorState({ editor, selector: ({ editor: live }) => readToolbarState(live), equalityFn: sameToolbarState });
  const [linkBarOpen, setLinkBarOpen] = useState(false);
  const [linkUrl, setLinkUrl] = useState("");

  const run = (command: (editor: Editor) => void) => () => {
    if (!isLockedNow()) command(editor);
  };
  const toggleLinkBar = () => {
    if (!linkBarOpen) setLinkUrl(linkAtSelection(editor));
    setLinkBarOpen(!linkBarOpen);
  };

  return (
    <div className="border-y border-gray-100">
      <div role="toolbar" aria-label="Formatting" data-testid="formatting-toolbar" className="flex flex-wrap items-center px-2 py-1">
        <ToolbarButton title="Undo" disabled={locked || !state.canUndo} onClick={run((e) => e.chain().focus().undo().run())}>
          <Undo2 size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Redo" disabled={locked || !state.canRedo} onClick={run((e) => e.chain().focus().redo().run())}>
          <Redo2 size={ICON} />
        </ToolbarButton>
        <ToolbarSeparator />
        <ToolbarButton title="Bold" active={state.bold} disabled={locked} onClick={run((e) => e.chain().focus().toggleBold().run())}>
          <Bold size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Italic" active={state.italic} disabled={locked} onClick={run((e) => e.chain().focus().toggleItalic().run())}>
          <Italic size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Underline" active={state.underline} disabled={locked} onClick={run((e) => e.chain().focus().toggleUnderline().run())}>
          <Underline size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Strikethrough" active={state.strike} disabled={locked} onClick={run((e) => e.chain().focus().toggleStrike().run())}>
          <Strikethrough size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Link" active={state.link || linkBarOpen} disabled={locked} onClick={toggleLinkBar}>
          <LinkIcon size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Insert image" disabled={locked} onClick={run((e) => void insertImageFromDisk(e, isLockedNow))}>
          <ImageIcon size={ICON} />
        </ToolbarButton>
        <ToolbarSeparator />
        <ToolbarButton title="Heading 1" active={state.heading1} disabled={locked} onClick={run((e) => e.chain().focus().toggleHeading({ level: 1 }).run())}>
          <Heading1 size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Heading 2" active={state.heading2} disabled={locked} onClick={run((e) => e.chain().focus().toggleHeading({ level: 2 }).run())}>
          <Heading2 size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Heading 3" active={state.heading3} disabled={locked} onClick={run((e) => e.chain().focus().toggleHeading({ level: 3 }).run())}>
          <Heading3 size={ICON} />
        </ToolbarButton>
        <ToolbarSeparator />
        <ToolbarButton title="Bullet list" active={state.bulletList} disabled={locked} onClick={run((e) => e.chain().focus().toggleBulletList().run())}>
          <List size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Numbered list" active={state.orderedList} disabled={locked} onClick={run((e) => e.chain().focus().toggleOrderedList().run())}>
          <ListOrdered size={ICON} />
        </ToolbarButton>
        <ToolbarButton title="Blockquote" active={state.blockquote} disabled={locked} onClick={run((e) => e.chain().focus().toggleBlockquote().run())}>
          <Quote size={ICON} />
        </ToolbarButton>
        <ToolbarSeparator />
        {state.inTable ? (
          <>
            <ToolbarButton title="Add row below" disabled={locked} onClick={run((e) => e.chain().focus().addRowAfter().run())}>
              <Rows3 size={ICON} />
            </ToolbarButton>
            <ToolbarButton title="Add column after" disabled={locked} onClick={run((e) => e.chain().focus().addColumnAfter().run())}>
              <Columns3 size={ICON} />
            </ToolbarButton>
            <ToolbarButton title="Delete table" disabled={locked} onClick={run((e) => e.chain().focus().deleteTable().run())}>
              <Trash2 size={ICON} />
            </ToolbarButton>
          </>
        ) : (
          <ToolbarButton
            title="Insert table"
            disabled={locked}
            onClick={run((e) => e.chain().focus().insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run())}
          >
            <Table size={ICON} />
          </ToolbarButton>
        )}
      </div>
      {linkBarOpen && (
        <LinkBar
          editor={editor}
          url={linkUrl}
          onUrlChange={setLinkUrl}
          hasLink={state.link}
          locked={locked}
          onClose={() => setLinkBarOpen(false)}
        />
      )}
    </div>
  );
}

interface LinkBarProps {
  editor: Editor;
  url: string;
  onUrlChange: (url: string) => void;
  hasLink: boolean;
  locked: boolean;
  onClose: () => void;
}

function LinkBar({ editor, url, onUrlChange, hasLink, locked, onClose }: LinkBarProps) {
  const [error, setError] = useState("");
  const focused = useRef(false);
  const apply = () => {
    if (url.trim() === "" || isLockedNow()) return;
    const result = applyLink(editor, url);
    if (result.ok) onClose();
    else setError(result.message);
  };
  const unlink = () => {
    if (isLockedNow()) return;
    removeLink(editor);
    onClose();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter") {
      event.preventDefault();
      apply();
    } else if (event.key === "Escape") {
      event.preventDefault();
      onClose();
    }
  };
  return (
    <div className="flex flex-wrap items-center gap-2 border-t border-gray-100 px-2 py-1.5" data-testid="link-bar">
      <input
        ref={(element) => {
          if (element && !focused.current) {
            focused.current = true;
            element.focus();
          }
        }}
        aria-label="Link URL"
        placeholder="https://example.com"
        value={url}
        onChange={(event) => {
          onUrlChange(event.target.value);
          setError("");
        }}
        onKeyDown={onKeyDown}
        className="min-w-48 flex-1 rounded border border-gray-200 px-2 py-1 text-sm outline-none focus:border-[#E8861A]"
      />
      <button
        type="button"
        disabled={locked || url.trim() === ""}
        onClick={apply}
        className="rounded bg-[#E8861A] px-3 py-1 text-sm text-white hover:bg-[#D07515] disabled:cursor-default disabled:opacity-40"
      >
        Apply
      </button>
      {hasLink && (
        <button
          type="button"
          disabled={locked}
          onClick={unlink}
          className="rounded border border-gray-300 px-3 py-1 text-sm text-gray-600 hover:border-gray-400 disabled:cursor-default disabled:opacity-40"
        >
          Unlink
        </button>
      )}
      {error && (
        <p role="alert" className="w-full text-xs text-red-600">
          {error}
        </p>
      )}
    </div>
  );
}

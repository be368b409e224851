import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { Check, Copy, Pencil } from "lucide-react";
import { useProjectStore } from "../projects/projectStore";
import { systemClipboard } from "./clipboardCommands";
import { documentPlainText } from "./documentText";
import { useEditorStore } from "../common/editorStore";
import { markEdited } from "../projects/savedState";

const COPIED_MS = 1500;

/** Commits a new page title: trimmed, ignored when blank or unchanged, passed on to the tree. */
export function commitPageTitle(typed: string): boolean {
  const title = typed.trim();
  const editorStore = useEditorStore.getState();
  if (title === "" || title === editorStore.currentSceneTitle) return false;
  editorStore.setCurrentSceneTitle(title);
  const { selectedNodeId, renameTreeNode } = useProjectStore.getState();
  if (selectedNodeId) renameTreeNode(selectedNodeId, title);
  markEdited();
  return true;
}

/** Heads the centre pane: the page title, renamed in place, and a copy of the page's text. */
export function DocumentTitleBar() {
  const title = useEditorStore((s) => s.currentSceneTitle);
  const [renaming, setRenaming] = useState(false);
  const [draft, setDraft] = useState(title);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const field = useRef<HTMLInputElement>(null);
  // The web view fires the field's blur when Enter or Escape removes it, before this view renders
  // again; the ref tells that late blur that renaming has already ended (so Escape stays a cancel).
  const renamingNow = useRef(false);

  useEffect(() => () => {
    if (copiedTimer.current) clearTimeout(copiedTimer.current);
  }, []);
  useEffect(() => {
    if (renaming) field.current?.focus();
  }, [renaming]);

  const startRenaming = () => {
    setDraft(useEditorStore.getState().currentSceneTitle);
    setRenaming(true);
    renamingNow.current = true;
  };
  const commit = () => {
    if (!renamingNow.current) return;
    renamingNow.current = false;
    setRenaming(false);
    commitPageTitle(draft);
  };
  const cancel = () => {
    renamingNow.current = false;
    setRenaming(false);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter") {
      event.preventDefault();
      commit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      cancel();
    }
  };
  const copyText = async () => {
    const clipboard = systemClipboard();
    if (!clipboard) return;
    try {
      await clipboard.writeText(documentPlainText(useEditorStore.getState().content));
    } catch {
      return;
    }
    setCopied(true);
    if (copiedTimer.current) clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  return (
    <div className="flex items-center gap-2 px-6 pt-4 pb-2" data-testid="document-title-bar">
      {renaming ? (
        <input
          ref={field}
          aria-label="Rename document"
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onBlur={commit}
          onKeyDown={onKeyDown}
          className="min-w-0 flex-1 border-b-2 border-[#E8861A] bg-transparent text-2xl font-bold text-gray-900 outline-none"
        />
      ) : (
        <h1
          title="Double-click to rename"
          onDoubleClick={startRenaming}
          className="min-w-0 flex-1 cursor-text truncate text-2xl font-bold text-gray-900"
          data-testid="document-title"
        >
          {title}
        </h1>
      )}
      <button
        type="button"
        title="Rename"
        aria-label="Rename document"
        // With the field open the button commits what was typed, as a click elsewhere does. The
        // press keeps the focus in the field, so the commit comes from the click alone.
        onMouseDown={(event) => renaming && event.preventDefault()}
        onClick={() => (renamingNow.current ? commit() : startRenaming())}
        className="rounded p-1 text-gray-400 hover:text-gray-700"
      >
        <Pencil size={18} />
      </button>
      <button
        type="button"
        title="Copy document text"
        aria-label="Copy document text"
        onClick={() => void copyText()}
        className="rounded p-1 text-gray-400 hover:text-gray-700"
      >
        {copied ? <Check size={18} className="text-green-600" /> : <Copy size={18} />}
      </button>
    </div>
  );
}

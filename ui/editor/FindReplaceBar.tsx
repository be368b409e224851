import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { useEditorState, type Editor } from "@tiptap/react";
import { ChevronDown, ChevronUp, X } from "lucide-react";
import { useUIStore } from "../common/uiStore";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { currentMatchIndex, findMatches } from "./findMatches";
import { replaceAllMatches, replaceMatch, selectMatch } from "./findReplaceCommands";

const FIELD =
  "w-32 rounded border border-gray-200 px-2 py-1 text-sm outline-none focus:border-[#E8861A]";
// Hover colours only on enabled buttons: the dark themes re-colour the plain hover classes.
const ICON_BUTTON = "rounded p-1 text-gray-500";
const ICON_BUTTON_ENABLED = `${ICON_BUTTON} hover:bg-gray-100 hover:text-gray-700`;
const ICON_BUTTON_DISABLED = `${ICON_BUTTON} cursor-default opacity-40`;
const TEXT_BUTTON =
  "rounded border border-gray-300 px-2.5 py-1 text-xs text-gray-600 hover:border-gray-400 disabled:cursor-default disabled:opacity-40";

/**
 * Find and replace over the live editor's document. The query, replacement and current index live
 * here, as long as the pane that holds the bar, so closing and reopening keeps them; the controls
 * (and the search itself) exist only while the bar is open.
 */
export function FindReplaceBar() {
  const open = useUIStore((s) => s.findReplaceOpen);
  const editor = useEditorInstanceStore((s) => s.editor);
  const [query, setQuery] = useState("");
  const [replacement, setReplacement] = useState("");
  const [index, setIndex] = useState(0);
  if (!open || !editor) return null;
  return (
    <OpenFindReplaceBar
      editor={editor}
      query={query}
      replacement={replacement}
      index={index}
      onQueryChange={(text) => {
        setQuery(text);
        setIndex(0);
      }}
      onReplacementChange={setReplacement}
      onIndexChange={setIndex}
    />
  );
}

interface OpenBarProps {
  editor: Editor;
  query: string;
  replacement: string;
  index: number;
  onQueryChange: (text: string) => void;
  onReplacementChange: (text: string) => void;
  onIndexChange: (index: number) => void;
}

function OpenFindReplaceBar({ editor, query, replacement, index, onQueryChange, onReplacementChange, onIndexChange }: OpenBarProps) {
  const isLocked = useUIStore((s) => s.isLocked);
  const setFindReplaceOpen = useUIStore((s) => s.setFindReplaceOpen);
  // The document object changes with every edit, command and page load, and only then.
  const doc = useEditorState({ editor, selector: ({ editor: live }) => live.state.doc, equalityFn: Object.is });
  const matches = useMemo(() => findMatches(doc, query), [doc, query]);
  const current = currentMatchIndex(index, matches.length);
  const queryField = useRef<HTMLInputElement>(null);

  useEffect(() => {
    queryField.current?.focus();
  }, []);

  const goTo = (k: number) => {
    onIndexChange(k);
    selectMatch(editor, matches[k]);
  };
  const count = matches.length;
  const canReplace = count > 0 && !isLocked;

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    setFindReplaceOpen(false);
  };

  return (
    <div
      role="search"
      aria-label="Find and replace"
      data-testid="find-replace-bar"
      onKeyDown={onKeyDown}
      className="sticky top-0 z-10 mb-2 flex flex-wrap items-center gap-1.5 rounded-md border border-gray-200 bg-white px-3 py-2 shadow-sm"
    >
      <input
        ref={queryField}
        className={FIELD}
        placeholder="Find"
        aria-label="Find"
        value={query}
        onChange={(event) => onQueryChange(event.target.value)}
      />
      <span className="mx-1 whitespace-nowrap text-xs tabular-nums text-gray-500" data-testid="find-counter">
        {current === null ? "0 of 0" : `${current + 1} of ${count}`}
      </span>
      <IconButton label="Previous match" disabled={count === 0} onClick={() => goTo(((current ?? 0) - 1 + count) % count)}>
        <ChevronUp size={14} />
      </IconButton>
      <IconButton label="Next match" disabled={count === 0} onClick={() => goTo(((current ?? 0) + 1) % count)}>
        <ChevronDown size={14} />
      </IconButton>
      <input
        className={FIELD}
        placeholder="Replace"
        aria-label="Replace"
        value={replacement}
        onChange={(event) => onReplacementChange(event.target.value)}
      />
      <button
        type="button"
        className={TEXT_BUTTON}
        disabled={!canReplace}
        onClick={() => current !== null && !useUIStore.getState().isLocked && replaceMatch(editor, matches[current], replacement)}
      >
        Replace
      </button>
      <button
        type="button"
        className={TEXT_BUTTON}
        disabled={!canReplace}
        onClick={() => !useUIStore.getState().isLocked && replaceAllMatches(editor, matches, replacement)}
      >
        Replace All
      </button>
      <span className="ml-auto" />
      <IconButton label="Close find and replace" onClick={() => setFindReplaceOpen(false)}>
        <X size={14} />
      </IconButton>
    </div>
  );
}

function IconButton({ label, disabled, onClick, children }: { label: string; disabled?: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" title={label} aria-label={label} disabled={disabled} onClick={onClick} className={disabled ? ICON_BUTTON_DISABLED : ICON_BUTTON_ENABLED}>
      {children}
    </button>
  );
}

import { Columns2, Lightbulb, Printer } from "lucide-react";
import type { ReactNode } from "react";
import { useUIStore } from "../common/uiStore";
import { useEditorStore } from "../common/editorStore";
import { estimatePages } from "./pageEstimate";
import { useAppVersion } from "../common/useAppVersion";

function StatusButton({ title, pressed, onClick, children }: { title: string; pressed?: boolean; onClick: () => void; children: ReactNode }) {
  const look = pressed ? "text-[#E8861A]" : "text-gray-400 hover:text-gray-700";
  return (
    <button type="button" title={title} aria-label={title} aria-pressed={pressed} onClick={onClick} className={`rounded p-1 ${look}`}>
      {children}
    </button>
  );
}

/** Closes the centre pane: word count, version, page estimate, idea-card toggle, print, two columns. */
export function EditorStatusBar() {
  const wordCount = useEditorStore((s) => s.wordCount);
  const showSuggestion = useEditorStore((s) => s.showSuggestion);
  const dismissSuggestion = useEditorStore((s) => s.dismissSuggestion);
  const restoreSuggestion = useEditorStore((s) => s.restoreSuggestion);
  const columnsMode = useUIStore((s) => s.columnsMode);
  const toggleColumnsMode = useUIStore((s) => s.toggleColumnsMode);
  const version = useAppVersion();

  return (
    <div className="flex items-center justify-between border-t border-gray-100 px-6 py-1.5 text-sm text-gray-500" data-testid="editor-status-bar">
      <span data-testid="word-count">{`${wordCount} words`}</span>
      <div className="flex items-center gap-2">
        {version !== "" && (
          <span title="Quillary version" className="text-xs text-gray-400" data-testid="app-version">
            {`v${version}`}
          </span>
        )}
        <span
          title="Estimated pages"
          className="flex h-6 w-6 items-center justify-center rounded border border-gray-300 text-xs"
          data-testid="page-estimate"
        >
          {estimatePages(wordCount)}
        </span>
        <StatusButton
          title={showSuggestion ? "Hide AI suggestion" : "Show AI suggestion"}
          pressed={showSuggestion}
          onClick={showSuggestion ? dismissSuggestion : restoreSuggestion}
        >
          <Lightbulb size={16} />
        </StatusButton>
        <StatusButton title="Print" onClick={() => window.print()}>
          <Printer size={16} />
        </StatusButton>
        <StatusButton title="Two-column view" pressed={columnsMode} onClick={toggleColumnsMode}>
          <Columns2 size={16} />
        </StatusButton>
      </div>
    </div>
  );
}

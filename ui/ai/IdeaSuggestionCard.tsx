// The card under the text editor that streams one suggestion of what to write next.
import { useState } from "react";
import { Sparkles } from "lucide-react";
import { useEditorStore } from "../common/editorStore";
import { htmlToText } from "../common/plainText";
import { useUIStore } from "../common/uiStore";
import { generateIdea } from "./generateIdea";
import { isNotSignedInError } from "./session";

export function IdeaSuggestionCard() {
  const showSuggestion = useEditorStore((s) => s.showSuggestion);
  const suggestionText = useEditorStore((s) => s.suggestionText);
  const dismissSuggestion = useEditorStore((s) => s.dismissSuggestion);
  const writingMode = useUIStore((s) => s.writingMode);
  const [busy, setBusy] = useState(false);
  if (!showSuggestion) return null;

  const generate = async () => {
    setBusy(true);
    try {
      const { content, sceneNotes } = useEditorStore.getState();
      await generateIdea(htmlToText(content), writingMode, sceneNotes);
    } catch (error) {
      if (!isNotSignedInError(error)) throw error;
    } finally {
      setBusy(false);
    }
  };

  return (
    <div
      data-testid="idea-suggestion-card"
      className="mx-4 mb-3 rounded-lg border border-[#F5E6D0] bg-[#FFF8F0] px-4 py-3"
    >
      <p data-testid="idea-suggestion-text" className="whitespace-pre-wrap text-sm text-gray-600">
        {suggestionText}
      </p>
      <div className="mt-2 flex items-center gap-2">
        <button
          type="button"
          disabled={busy}
          onClick={() => void generate()}
          className="rounded-md bg-[#E8861A] px-3 py-1 text-xs font-medium text-white hover:bg-[#D07515] disabled:opacity-50 disabled:hover:bg-[#E8861A]"
        >
          {busy ? "Generating\u2026" : "Generate Idea"}
        </button>
        <button
          type="button"
          onClick={dismissSuggestion}
          className="rounded-md border border-gray-300 bg-white px-3 py-1 text-xs text-gray-700 hover:bg-gray-50"
        >
          Dismiss
        </button>
        <Sparkles size={16} aria-hidden="true" className="ml-auto text-[#E8861A]" />
      </div>
    </div>
  );
}

// The open page's scene notes, below the assistant in the right sidebar.

export interface SceneNotesPanelProps {
  notes: string;
  /** The whole new text after each change, untrimmed. */
  onChange: (notes: string) => void;
}

export function SceneNotesPanel({ notes, onChange }: SceneNotesPanelProps) {
  return (
    <section data-testid="scene-notes-panel" className="flex min-h-0 flex-1 flex-col border-t border-gray-200 p-3">
      <h3 className="mb-2 text-sm font-semibold text-gray-700">Scene Notes</h3>
      <textarea
        aria-label="Scene Notes"
        placeholder="Key points and reference material..."
        value={notes}
        onChange={(event) => onChange(event.target.value)}
        className="min-h-[100px] flex-1 resize-none rounded-md border border-gray-200 bg-white p-2 text-sm text-gray-900 placeholder-gray-400 outline-none focus:border-[#E8861A]"
      />
    </section>
  );
}

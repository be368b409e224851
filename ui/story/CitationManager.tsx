// The sources and citations manager: one card per source of the open citation-list page.
import { BookMarked, Copy, Plus, Quote } from "lucide-react";
import { CARD_INPUT as INPUT, CARD_PAGE_BUTTON, Card, CardPage, DeleteCardButton } from "./CardPage";
import { cardKeys, removeById, setMemberById } from "./cardLists";
import { CITATION_FIELDS, createCitation, formatApa, formatMla, type Citation } from "./citations";

export interface CitationManagerProps {
  citations: readonly Citation[];
  locked: boolean;
  /** The whole new list after an add, edit or delete. */
  onChange: (citations: Citation[]) => void;
  /** Puts a reference text on the clipboard. */
  onCopy: (text: string) => void;
}

const SMALL_BUTTON =
  "flex items-center gap-1 rounded-md border border-gray-200 px-2 py-1 text-xs font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50";

export function CitationManager({ citations, locked, onChange, onCopy }: CitationManagerProps) {
  const keys = cardKeys(citations);
  const edit = (id: string, key: keyof Citation & string, value: string) => {
    if (!locked) onChange(setMemberById(citations, id, key, value));
  };
  return (
    <CardPage
      testId="citation-manager"
      icon={BookMarked}
      title="Sources & Citations"
      description="Keep every source you cite in one place — copy a formatted APA or MLA reference for your bibliography, or insert an inline citation into the essay."
      emptyText={citations.length === 0 ? "No sources yet — add your first one." : null}
      toolbar={
        <div>
          <button type="button" disabled={locked} onClick={() => !locked && onChange([...citations, createCitation()])} className={CARD_PAGE_BUTTON}>
            <Plus size={14} aria-hidden />
            Add source
          </button>
        </div>
      }
    >
      {citations.map((citation, index) => {
        const author = String(citation.author);
        const named = author || "source";
        return (
          <Card key={keys[index]} testId="citation-card">
            <div className="flex items-center gap-1">
              <input
                type="text"
                value={author}
                readOnly={locked}
                placeholder="Author"
                aria-label="Author"
                onChange={(event) => edit(citation.id, "author", event.target.value)}
                className={`${INPUT} text-base font-bold`}
              />
              <DeleteCardButton
                title="Delete source"
                label={author ? `Delete ${author}` : "Delete source"}
                locked={locked}
                onDelete={() => onChange(removeById(citations, citation.id))}
              />
            </div>
            {CITATION_FIELDS.map((field) => (
              <label key={field.key} className="flex flex-col gap-0.5">
                <span className="text-xs font-medium text-gray-500">{field.label}</span>
                <input
                  type="text"
                  value={String(citation[field.key])}
                  readOnly={locked}
                  placeholder={field.placeholder}
                  aria-label={`${field.label} for ${named}`}
                  onChange={(event) => edit(citation.id, field.key, event.target.value)}
                  className={INPUT}
                />
              </label>
            ))}
            <div className="flex items-center gap-2 pt-1">
              <button
                type="button"
                title="Copy APA reference"
                aria-label={`Copy APA for ${named}`}
                onClick={() => onCopy(formatApa(citation))}
                className={SMALL_BUTTON}
              >
                <Copy size={12} aria-hidden />
                APA
              </button>
              <button
                type="button"
                title="Copy MLA reference"
                aria-label={`Copy MLA for ${named}`}
                onClick={() => onCopy(formatMla(citation))}
                className={SMALL_BUTTON}
              >
                <Copy size={12} aria-hidden />
                MLA
              </button>
              {/* No text editor is mounted while the manager shows, so there is nowhere to insert. */}
              <button
                type="button"
                disabled
                title="Open a text section to insert"
                aria-label={`Insert citation for ${named}`}
                className={SMALL_BUTTON}
              >
                <Quote size={12} aria-hidden />
                Insert
              </button>
            </div>
          </Card>
        );
      })}
    </CardPage>
  );
}

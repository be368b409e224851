// The sources and citations manager: one card per source of the open citation-list page.
import { BookMarked, Copy, Plus, Quote, Trash2 } from "lucide-react";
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

const INPUT =
  "w-full rounded-md border border-gray-200 bg-white px-2 py-1 text-sm text-gray-900 placeholder-gray-400 outline-none focus:border-[#E8861A]";
const SMALL_BUTTON =
  "flex items-center gap-1 rounded-md border border-gray-200 px-2 py-1 text-xs font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50";

export function CitationManager({ citations, locked, onChange, onCopy }: CitationManagerProps) {
  const keys = cardKeys(citations);
  const edit = (id: string, key: keyof Citation & string, value: string) => {
    if (!locked) onChange(setMemberById(citations, id, key, value));
  };
  return (
    <div data-testid="citation-manager" className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto p-6">
      <div className="flex items-center gap-2">
        <BookMarked size={20} aria-hidden className="text-[#E8861A]" />
        <h2 className="text-lg font-semibold text-gray-900">Sources &amp; Citations</h2>
      </div>
      <p className="text-sm text-gray-500">
        Keep every source you cite in one place — copy a formatted APA or MLA reference for your bibliography, or insert an
        inline citation into the essay.
      </p>
      <div>
        <button
          type="button"
          disabled={locked}
          onClick={() => !locked && onChange([...citations, createCitation()])}
          className="flex items-center gap-1.5 rounded-md border border-gray-200 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50"
        >
          <Plus size={14} aria-hidden />
          Add source
        </button>
      </div>
      {citations.length === 0 && <p className="text-sm text-gray-400">No sources yet — add your first one.</p>}
      <div className="grid grid-cols-[repeat(auto-fill,minmax(320px,1fr))] gap-4">
        {citations.map((citation, index) => {
          const author = String(citation.author);
          const named = author || "source";
          return (
            <section
              key={keys[index]}
              data-testid="citation-card"
              className="flex flex-col gap-2 rounded-lg border border-gray-200 bg-white p-4"
            >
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
                <button
                  type="button"
                  title="Delete source"
                  aria-label={author ? `Delete ${author}` : "Delete source"}
                  disabled={locked}
                  onClick={() => !locked && onChange(removeById(citations, citation.id))}
                  className="rounded-md p-1.5 text-gray-400 hover:bg-gray-100 hover:text-red-600 disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Trash2 size={16} aria-hidden />
                </button>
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
            </section>
          );
        })}
      </div>
    </div>
  );
}

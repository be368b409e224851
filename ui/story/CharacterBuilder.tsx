// The character builder: one card per character of the open character-list page.
import { Plus, Sparkles, Trash2, Users, Wand2 } from "lucide-react";
import { cardKeys, removeById, setMemberById } from "./cardLists";
import { createCharacter, type Character } from "./characters";

export interface CharacterField {
  key: "role" | "appearance" | "personality" | "voice" | "motivation" | "notes";
  label: string;
  placeholder: string;
  /** Set for the fields edited in a two-line box. */
  rows?: number;
}

/** The profile fields of a card below the name, in display order. */
export const CHARACTER_FIELDS: readonly CharacterField[] = [
  { key: "role", label: "Role", placeholder: "protagonist, mentor, rival…" },
  { key: "appearance", label: "Appearance", placeholder: "what they look like", rows: 2 },
  { key: "personality", label: "Personality", placeholder: "temperament, quirks, flaws", rows: 2 },
  { key: "voice", label: "Voice", placeholder: "how they speak — cadence, vocabulary, tics", rows: 2 },
  { key: "motivation", label: "Motivation", placeholder: "what they want, and why" },
  { key: "notes", label: "Notes", placeholder: "secrets, arc, relationships…", rows: 2 },
];

/** The question put into the assistant's input for a character. */
export function askAboutCharacter(character: Pick<Character, "name">): string {
  const name = character.name.trim();
  return `How would ${name || "this character"} react if `;
}

export interface CharacterBuilderProps {
  characters: readonly Character[];
  locked: boolean;
  busy: boolean;
  error: string | null;
  /** The whole new list after an add, edit or delete. */
  onChange: (characters: Character[]) => void;
  onGenerate: () => void;
  onAsk: (character: Character) => void;
}

const INPUT =
  "w-full rounded-md border border-gray-200 bg-white px-2 py-1 text-sm text-gray-900 placeholder-gray-400 outline-none focus:border-[#E8861A]";
const BUTTON =
  "flex items-center gap-1.5 rounded-md border border-gray-200 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50";

export function CharacterBuilder({ characters, locked, busy, error, onChange, onGenerate, onAsk }: CharacterBuilderProps) {
  const keys = cardKeys(characters);
  const edit = (id: string, key: keyof Character & string, value: string) => {
    if (!locked) onChange(setMemberById(characters, id, key, value));
  };
  return (
    <div data-testid="character-builder" className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto p-6">
      <div className="flex items-center gap-2">
        <Users size={20} aria-hidden className="text-[#E8861A]" />
        <h2 className="text-lg font-semibold text-gray-900">Character Builder</h2>
      </div>
      <p className="text-sm text-gray-500">
        Profiles here are fed to the AI while you write — it will keep dialogue in voice, flag out-of-character moments, and
        can answer “how would they react?” in the chat.
      </p>
      <div className="flex flex-wrap items-center gap-2">
        <button type="button" className={BUTTON} disabled={locked} onClick={() => !locked && onChange([...characters, createCharacter()])}>
          <Plus size={14} aria-hidden />
          Add character
        </button>
        <button type="button" className={BUTTON} disabled={locked || busy} onClick={() => !locked && !busy && onGenerate()}>
          <Wand2 size={14} aria-hidden />
          {busy ? "Generating…" : "Generate with AI"}
        </button>
        {error && (
          <span role="alert" className="text-xs text-red-600">
            {error}
          </span>
        )}
      </div>
      {characters.length === 0 && <p className="text-sm text-gray-400">No characters yet — add your first one.</p>}
      <div className="grid grid-cols-[repeat(auto-fill,minmax(320px,1fr))] gap-4">
        {characters.map((character, index) => {
          const name = character.name || "character";
          return (
            <section
              key={keys[index]}
              data-testid="character-card"
              className="flex flex-col gap-2 rounded-lg border border-gray-200 bg-white p-4"
            >
              <div className="flex items-center gap-1">
                <input
                  type="text"
                  value={character.name}
                  readOnly={locked}
                  placeholder="Character name"
                  aria-label="Character name"
                  onChange={(event) => edit(character.id, "name", event.target.value)}
                  className={`${INPUT} font-semibold`}
                />
                <button
                  type="button"
                  title="Ask the AI about this character"
                  aria-label={`Ask AI about ${name}`}
                  onClick={() => onAsk(character)}
                  className="rounded-md p-1.5 text-gray-400 hover:bg-gray-100 hover:text-gray-700"
                >
                  <Sparkles size={16} aria-hidden />
                </button>
                <button
                  type="button"
                  title="Delete character"
                  aria-label={`Delete ${name}`}
                  disabled={locked}
                  onClick={() => !locked && onChange(removeById(characters, character.id))}
                  className="rounded-md p-1.5 text-gray-400 hover:bg-gray-100 hover:text-red-600 disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Trash2 size={16} aria-hidden />
                </button>
              </div>
              {CHARACTER_FIELDS.map((field) => {
                const common = {
                  value: character[field.key],
                  readOnly: locked,
                  placeholder: field.placeholder,
                  "aria-label": `${field.label} for ${name}`,
                  onChange: (event: { target: { value: string } }) => edit(character.id, field.key, event.target.value),
                };
                return (
                  <label key={field.key} className="flex flex-col gap-0.5">
                    <span className="text-xs font-medium text-gray-500">{field.label}</span>
                    {field.rows ? (
                      <textarea {...common} rows={field.rows} className={`${INPUT} resize-none`} />
                    ) : (
                      <input type="text" {...common} className={INPUT} />
                    )}
                  </label>
                );
              })}
            </section>
          );
        })}
      </div>
    </div>
  );
}

// The character builder: one card per character of the open character-list page.
import { Plus, Sparkles, Users, Wand2 } from "lucide-react";
import { CARD_INPUT as INPUT, CARD_PAGE_BUTTON as BUTTON, Card, CardPage, DeleteCardButton } from "./CardPage";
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

export function CharacterBuilder({ characters, locked, busy, error, onChange, onGenerate, onAsk }: CharacterBuilderProps) {
  const keys = cardKeys(characters);
  const edit = (id: string, key: keyof Character & string, value: string) => {
    if (!locked) onChange(setMemberById(characters, id, key, value));
  };
  return (
    <CardPage
      testId="character-builder"
      icon={Users}
      title="Character Builder"
      description="Profiles here are fed to the AI while you write — it will keep dialogue in voice, flag out-of-character moments, and can answer “how would they react?” in the chat."
      emptyText={characters.length === 0 ? "No characters yet — add your first one." : null}
      toolbar={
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
      }
    >
      {characters.map((character, index) => {
        const name = character.name || "character";
        return (
          <Card key={keys[index]} testId="character-card">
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
              <DeleteCardButton
                title="Delete character"
                label={`Delete ${name}`}
                locked={locked}
                onDelete={() => onChange(removeById(characters, character.id))}
              />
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
          </Card>
        );
      })}
    </CardPage>
  );
}

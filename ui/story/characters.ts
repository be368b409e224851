// Character lists: the stored form of a character-list page and its helpers.
import { newId } from "../common/ids";
import type { DocumentMap } from "../common/model";
import { entriesToText, isTaggedContent, ordered, overlay, readTaggedList } from "./jsonRecords";

export interface Character {
  id: string;
  name: string;
  role: string;
  appearance: string;
  personality: string;
  voice: string;
  motivation: string;
  notes: string;
  /** Other members a stored character held; kept through reading and writing. */
  [extra: string]: unknown;
}

export interface CharactersContent {
  type: "characters";
  characters: Character[];
}

const CHARACTER_KEYS = ["id", "name", "role", "appearance", "personality", "voice", "motivation", "notes"] as const;
const CHARACTER_TEXT_KEYS = CHARACTER_KEYS.slice(1);

/** A blank character with a new random id. */
export function createCharacter(): Character {
  return { id: newId(), name: "", role: "", appearance: "", personality: "", voice: "", motivation: "", notes: "" };
}

/** True when the text, after leading white space, is a JSON object whose `type` is "characters". */
export function isCharactersContent(content: string): boolean {
  return isTaggedContent(content, "characters");
}

/** The characters of a stored list; any other text gives an empty list. Never throws. */
export function parseCharacters(content: string): Character[] {
  const list = readTaggedList(content, "characters", "characters");
  return list ? list.map((element) => overlay(createCharacter(), element, "id")) : [];
}

/** The stored text: compact JSON, `type` first, each character's members in their fixed order. */
export function serializeCharacters(characters: readonly Character[]): string {
  return JSON.stringify({ type: "characters", characters: characters.map((c) => ordered(c, CHARACTER_KEYS)) });
}

/** The plain text of a list, for word counts. */
export function charactersToText(characters: readonly Character[]): string {
  return entriesToText(characters, CHARACTER_TEXT_KEYS);
}

/** Every character with a non-blank name on every character-list page, in document order. */
export function getNamedCharacters(documents: DocumentMap): Character[] {
  const named: Character[] = [];
  for (const doc of documents?.values() ?? []) {
    if (!doc || (doc.kind !== "characters" && !isCharactersContent(doc.content))) continue;
    for (const character of parseCharacters(doc.content)) if (character.name.trim() !== "") named.push(character);
  }
  return named;
}

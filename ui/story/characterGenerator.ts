// The AI's character generator, which the AI module plugs in when the project layouts load
// (ui/ai/registerAi.ts). Without one the character builder's "Generate with AI" asks nothing.
import type { WritingModeId } from "../common/model";
import type { Character } from "./characters";

export type CharacterGenerator = (mode: WritingModeId) => Promise<Character>;

let generator: CharacterGenerator | null = null;

/** Set once by the AI module (null takes it away again, for tests). */
export function setCharacterGenerator(next: CharacterGenerator | null): void {
  generator = next;
}

export function getCharacterGenerator(): CharacterGenerator | null {
  return generator;
}

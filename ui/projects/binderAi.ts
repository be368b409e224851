// The AI generators the binder files results from. The AI client plugs its
// generators in here; until then both reject with a plain message.
import type { Character } from "../story/characters";
import type { WritingModeId } from "../common/model";

export interface GeneratedScene {
  title: string;
  html: string;
}

export interface BinderGenerators {
  generateCharacter: (mode: WritingModeId) => Promise<Character>;
  generateNextScene: (mode: WritingModeId) => Promise<GeneratedScene>;
}

const unavailable = () => Promise.reject(new Error("AI generation is not available yet"));

let generators: BinderGenerators = { generateCharacter: unavailable, generateNextScene: unavailable };

export function getBinderGenerators(): BinderGenerators {
  return generators;
}

/** Called once by the AI module when it loads. */
export function setBinderGenerators(next: BinderGenerators): void {
  generators = next;
}

/** The AI rejects with this name after it has opened its sign-in gate; callers show nothing for it. */
export function isNotSignedInError(error: unknown): boolean {
  return error instanceof Error && error.name === "NotSignedInError";
}

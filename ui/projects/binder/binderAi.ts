// The AI generators the binder files results from. The AI module, which sits above this folder,
// plugs them in when the project layouts load (ui/ai/registerAi.ts), before any binder shows.
import type { Character } from "../../story/characters";
import type { WritingModeId } from "../../common/model";

export interface GeneratedScene {
  title: string;
  html: string;
}

export interface BinderGenerators {
  generateCharacter: (mode: WritingModeId) => Promise<Character>;
  generateNextScene: (mode: WritingModeId) => Promise<GeneratedScene>;
}

let generators: BinderGenerators | null = null;

export function getBinderGenerators(): BinderGenerators {
  if (!generators) throw new Error("The AI module has not registered the binder's generators");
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

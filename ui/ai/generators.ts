// The one-shot generators: a new character and the next scene, each one request that is not streamed.
import type { WritingModeId } from "../common/model";
import type { Character } from "../story/characters";
import { getProjectCharacterBible, getProjectText } from "./aiContext";
import { buildCharacterMessages, buildSceneMessages, characterFromReply, CHARACTER_TEMPERATURE, sceneFromReply, SCENE_TEMPERATURE, type GeneratedScene } from "./generatorPrompts";
import { chatCompletion } from "./serviceClient";
import { requireSession } from "./session";

export async function generateCharacter(mode: WritingModeId): Promise<Character> {
  const { token, model } = requireSession();
  const messages = buildCharacterMessages(mode, getProjectText(), getProjectCharacterBible());
  return characterFromReply(await chatCompletion({ model, messages, temperature: CHARACTER_TEMPERATURE }, token));
}

export async function generateNextScene(mode: WritingModeId): Promise<GeneratedScene> {
  const { token, model } = requireSession();
  const messages = buildSceneMessages(mode, getProjectText(), getProjectCharacterBible());
  return sceneFromReply(await chatCompletion({ model, messages, temperature: SCENE_TEMPERATURE }, token));
}

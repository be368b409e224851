// The requests of the one-shot generators (a character, the next scene) and the reading of their replies.
import type { WritingModeId } from "../common/model";
import { createCharacter, type Character } from "../story/characters";
import type { RequestMessage } from "./chatTypes";
import { modeSentence } from "./promptTexts";
import { proseToHtml } from "./replyHtml";
import { extractJsonFromReply, textMember } from "./replyJson";

export const CHARACTER_TEMPERATURE = 0.9;
export const SCENE_TEMPERATURE = 0.85;

const CHARACTER_KEYS = ["name", "role", "appearance", "personality", "voice", "motivation", "notes"] as const;
const CHARACTER_TEMPLATE = JSON.stringify(Object.fromEntries(CHARACTER_KEYS.map((key) => [key, ""])));
const SCENE_TEMPLATE = JSON.stringify({ title: "Scene title", prose: "the scene text, paragraphs separated by blank lines" });

export interface GeneratedScene {
  title: string;
  html: string;
}

export function buildCharacterMessages(mode: WritingModeId, story: string, cast: string): RequestMessage[] {
  const system = `You are the writing assistant inside Quillary. ${modeSentence(mode)} Invent ONE new character that fits this story and is clearly distinct from the existing cast. Reply with ONLY a JSON object, no commentary: ${CHARACTER_TEMPLATE}. Each value is 1-2 vivid sentences (name is just the name).`;
  const storyPart = story !== "" ? `Story so far:\n${story}\n\n` : "There is no story text yet \u2014 invent someone compelling.\n\n";
  const castPart = cast !== "" ? `Existing cast (do not duplicate):\n${cast}` : "No existing characters.";
  return [
    { role: "system", content: system },
    { role: "user", content: storyPart + castPart },
  ];
}

export function buildSceneMessages(mode: WritingModeId, story: string, cast: string): RequestMessage[] {
  const system = `You are the writing assistant inside Quillary. ${modeSentence(mode)} Write the NEXT scene of this story: 300-600 words of polished prose that advances the plot and stays true to every character. Reply with ONLY a JSON object, no commentary: ${SCENE_TEMPLATE}.`;
  const storyPart = story !== "" ? `Story so far:\n${story}` : "There is no story text yet \u2014 write an opening scene.";
  const castPart = cast !== "" ? `\n\nCharacter bible (stay true to these):\n${cast}` : "";
  return [
    { role: "system", content: system },
    { role: "user", content: storyPart + castPart },
  ];
}

/** A new character from the reply: the seven text members trimmed, a fresh id; fails without a name. */
export function characterFromReply(reply: string): Character {
  const json = extractJsonFromReply(reply);
  const character = createCharacter();
  for (const key of CHARACTER_KEYS) character[key] = textMember(json, key).trim();
  if (character.name === "") throw new Error("The AI reply was missing a character name");
  return character;
}

/** The scene from the reply: its title ("New Scene" when blank) and its prose as escaped paragraphs. */
export function sceneFromReply(reply: string): GeneratedScene {
  const json = extractJsonFromReply(reply);
  const title = textMember(json, "title").trim() || "New Scene";
  const prose = textMember(json, "prose");
  if (prose.trim() === "") throw new Error("The AI reply was missing scene text");
  return { title, html: proseToHtml(prose) };
}

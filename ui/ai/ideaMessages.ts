// The two messages of an idea request.
import type { WritingModeId } from "../common/model";
import type { RequestMessage } from "./chatTypes";
import { modeSentence } from "./promptTexts";

export const IDEA_TEMPERATURE = 0.9;
export const IDEA_MAX_TOKENS = 200;

export function buildIdeaMessages(passage: string, mode: WritingModeId, notes?: string, characterBible = ""): RequestMessage[] {
  let system = `You are an expert writing assistant inside Quillary. ${modeSentence(mode)} Respond with a single concise, concrete suggestion (1-2 sentences) for what could happen or be written next. No preamble.`;
  if (characterBible !== "") system += `\n\nCharacter bible (stay true to these):\n${characterBible}`;
  const passagePart =
    passage.trim() !== "" ? `Here is the current passage:\n${passage}` : "The page is currently empty \u2014 suggest an opening.";
  const trimmedNotes = (notes ?? "").trim();
  const notesPart = trimmedNotes !== "" ? `\n\nAuthor's notes:\n${trimmedNotes}` : "";
  return [
    { role: "system", content: system },
    { role: "user", content: `${passagePart}${notesPart}\n\nSuggest what comes next.` },
  ];
}

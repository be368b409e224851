// The idea card's request: the open page, its notes and the cast, streamed into the card.
import { useEditorStore } from "../common/editorStore";
import type { WritingModeId } from "../common/model";
import { getProjectCharacterBible } from "./aiContext";
import { buildIdeaMessages, IDEA_MAX_TOKENS, IDEA_TEMPERATURE } from "./ideaMessages";
import { streamChatCompletion } from "./serviceClient";
import { requireSession } from "./session";

export const IDEA_THINKING_TEXT = "Thinking\u2026";

// Each request takes a number; only the latest one writes into the card, so two requests
// (one per layout's card) never interleave their pieces.
let latestRequest = 0;

function failureText(error: unknown): string {
  return error instanceof Error && error.message !== "" ? `Could not generate an idea: ${error.message}` : "Could not generate an idea.";
}

/**
 * Streams one suggestion into the card. Raises only `NotSignedInError` (after opening the AI gate,
 * with the card untouched); every other failure becomes the card's text.
 */
export async function generateIdea(passage: string, mode: WritingModeId, notes?: string): Promise<void> {
  const { token, model } = requireSession();
  const mine = ++latestRequest;
  const isLatest = () => mine === latestRequest;
  const editor = () => useEditorStore.getState();
  editor().showNewSuggestion(IDEA_THINKING_TEXT);
  let received = false;
  try {
    const messages = buildIdeaMessages(passage, mode, notes, getProjectCharacterBible());
    await streamChatCompletion({ model, messages, temperature: IDEA_TEMPERATURE, max_tokens: IDEA_MAX_TOKENS }, token, {
      onDelta: (piece) => {
        if (!isLatest() || piece === "") return;
        editor().showNewSuggestion(received ? editor().suggestionText + piece : piece);
        received = true;
      },
    });
    if (isLatest() && !received) editor().showNewSuggestion("Could not generate an idea: the AI sent an empty reply.");
  } catch (error) {
    if (isLatest()) editor().showNewSuggestion(failureText(error));
  }
}

// The fixed texts the AI is told: one sentence per writing mode and one instruction per tool.
import type { WritingModeId } from "../common/model";
import type { AiToolId } from "./chatTypes";

export const AI_CONTEXT_MAX_CHARS = 12_000;
export const PROJECT_TEXT_MAX_CHARS = 6_000;
export const CHARACTER_BIBLE_MAX_CHARS = 2_500;

export const MODE_CONTEXT: Readonly<Record<WritingModeId, string>> = {
  book: "The user is writing a novel/story.",
  writer: "The user is writing a general document.",
  essay: "The user is writing an academic essay.",
  journal: "The user is writing a personal journal entry.",
  document: "The user is writing a document for export.",
};

export const AI_TOOL_PROMPTS: Readonly<Record<AiToolId, string>> = {
  rewrite:
    "Rewrite the passage to improve clarity, flow, and prose quality while preserving meaning, plot details, and the author's voice. Return only the rewritten passage.",
  expand:
    "Expand the passage with additional detail, description, and depth, staying consistent with its tone and content. Return only the expanded passage.",
  deepenEmotion:
    "Rewrite the passage to deepen the emotional resonance \u2014 interiority, sensory detail, subtext \u2014 without changing the plot. Return only the revised passage.",
  fixPacing:
    "Analyze the pacing of the passage and rewrite it with improved pacing (tighten slow sections, let key moments breathe). Return only the revised passage.",
  consistencyCheck:
    "Check the passage for internal inconsistencies (names, timeline, physical details, tone shifts). List each issue found with a brief suggested fix. If none, say so.",
  alignVoice:
    "Review the dialogue and narration for character-voice consistency and rewrite lines that feel out of voice. Return the revised passage, noting significant changes at the end.",
  checkCitations:
    "Review the text for claims that need citations, citation formatting problems, and unsupported assertions. List each issue with a suggestion.",
  improveArgument:
    "Analyze the argument's structure, evidence, and logic. Suggest concrete improvements, then provide a strengthened revision of the weakest paragraph.",
  reflect:
    "Read the journal entry and offer thoughtful, gentle reflection: themes you notice, questions worth exploring, and one prompt for the next entry.",
  moodTracker:
    "Read the journal entry and summarize the emotional tone and mood (with a short mood label), noting what seems to drive it. Be supportive, not clinical.",
  proofread:
    "Proofread the passage: fix spelling, grammar, punctuation, and capitalization only \u2014 do not change wording, style, or meaning. Return only the corrected text.",
};

/** The mode's sentence; an unknown mode (an old file) reads as a document for export. */
export function modeSentence(mode: WritingModeId): string {
  return MODE_CONTEXT[mode] ?? MODE_CONTEXT.document;
}

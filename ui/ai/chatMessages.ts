// The messages of one chat request: the system message with the context, the recent chat, the instruction.
import type { AIContext } from "./aiContext";
import type { ChatSendOptions, RequestMessage } from "./chatTypes";
import { AI_CONTEXT_MAX_CHARS, AI_TOOL_PROMPTS, modeSentence } from "./promptTexts";

export const HISTORY_MESSAGES_SENT = 10;

const SHEET_RULES =
  " Cells beginning with = are live formulas. When you return an updated spreadsheet, return plain CSV only (no code fence, no commentary around it); you may use =FORMULA() cells (SUM, AVERAGE, MIN, MAX, COUNT, IF, ROUND, CONCAT\u2026) and they will stay live.";

function subjectOf(context: AIContext): string {
  if (context.wholeProject) return "whole project (every document, in order)";
  if (context.isSheet) return "spreadsheet, shown as CSV";
  return "document";
}

export function buildSystemMessage(
  options: Pick<ChatSendOptions, "mode" | "sceneNotes">,
  context: AIContext,
  characterBible = "",
): string {
  const subject = subjectOf(context);
  const body =
    context.text.length > AI_CONTEXT_MAX_CHARS ? context.text.slice(0, AI_CONTEXT_MAX_CHARS) + "\n\u2026(truncated)" : context.text;
  let system = `You are the writing assistant inside Quillary. ${modeSentence(options.mode)} Answer the author's requests about their ${subject} below. Be concrete; no preamble.`;
  if (context.isSheet) system += SHEET_RULES;
  if (characterBible !== "") {
    system += `\n\nCharacter bible \u2014 keep everyone consistent with these profiles (behavior, voice, motivation):\n${characterBible}`;
  }
  system += `\n\nCurrent ${context.fromSelection ? "selected passage" : subject}:\n${body === "" ? "(empty)" : body}`;
  const notes = (options.sceneNotes ?? "").trim();
  if (notes !== "") system += `\n\nAuthor's scene notes:\n${notes}`;
  return system;
}

export function buildUserMessage(options: Pick<ChatSendOptions, "input" | "toolId" | "toolLabel">): string {
  const typed = (options.input ?? "").trim();
  const instruction = options.toolId ? AI_TOOL_PROMPTS[options.toolId] : undefined;
  if (instruction === undefined) return typed;
  if (typed === "") return instruction;
  return `${typed}\n\n(Apply this using the "${options.toolLabel ?? ""}" tool: ${instruction})`;
}

export function buildChatMessages(
  options: Pick<ChatSendOptions, "input" | "toolId" | "toolLabel" | "mode" | "sceneNotes">,
  context: AIContext,
  history: readonly { role: "user" | "assistant"; content: string }[],
  characterBible = "",
): RequestMessage[] {
  return [
    { role: "system", content: buildSystemMessage(options, context, characterBible) },
    ...history.slice(-HISTORY_MESSAGES_SENT).map((m) => ({ role: m.role, content: m.content })),
    { role: "user", content: buildUserMessage(options) },
  ];
}

// The shapes that the chat's senders and the store share.
import type { WritingModeId } from "../common/model";
import type { AiToolId as ModeToolId } from "../projects/writingModes";

/** Every AI tool: the writing modes' chips and the context menu's proofreading. */
export type AiToolId = ModeToolId | "proofread";

/** What the AI sees when a send names no scope: the open page (or its selection), or the whole project. */
export type ChatScope = "document" | "project";

export interface ChatSendOptions {
  input?: string;
  toolId?: AiToolId;
  toolLabel?: string;
  mode: WritingModeId;
  sceneNotes?: string;
  scope?: ChatScope;
}

/** One message of a request, as the service takes it. */
export interface RequestMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

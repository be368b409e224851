// The AI requests of the editor's context menu. The AI module, which sits above the editor,
// plugs its chat in here when the project layouts load (ui/ai/registerAi.ts comes with them), so
// it is in place before any editor shows.
import type { WritingModeId } from "../common/model";

export interface EditorAiRequest {
  input: string;
  toolId?: "rewrite" | "expand" | "proofread";
  toolLabel?: string;
  mode: WritingModeId;
  sceneNotes: string;
  scope?: "document";
}

export interface EditorAi {
  /** Starts a chat exchange; a missing sign-in opens the AI gate and is not reported here. */
  send: (request: EditorAiRequest) => void;
  /** Puts a beginning into the chat input without sending. */
  setChatInput: (text: string) => void;
}

let editorAi: EditorAi = { send: () => {}, setChatInput: () => {} };

export function getEditorAi(): EditorAi {
  return editorAi;
}

/** Called once by the AI module when it loads. */
export function setEditorAi(next: EditorAi): void {
  editorAi = next;
}

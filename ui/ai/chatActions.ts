// The assistant panel's Send and Retry. Both test the sign-in first, so that a signed-out user
// keeps the typed prompt and the failed exchange to try again after signing in.
import { useEditorStore } from "../common/editorStore";
import type { WritingModeId } from "../common/model";
import { WRITING_MODES, type AiTool } from "../projects/writingModes";
import { useUIStore } from "../common/uiStore";
import { useAIStore } from "./aiStore";
import { sendToAI } from "./sendToAI";
import { ensureSignedIn, isNotSignedInError } from "./session";

/** The chosen tool when the current mode offers it; a tool of another mode counts as none. */
export function selectedTool(mode: WritingModeId, selectedToolId: string | null): AiTool | undefined {
  if (selectedToolId === null) return undefined;
  return WRITING_MODES[mode]?.aiTools.find((tool) => tool.id === selectedToolId);
}

function ignoreSignIn(error: unknown): void {
  if (!isNotSignedInError(error)) throw error;
}

/** Send: nothing without text or tool or while a reply streams; the input clears once the request goes. */
export function sendFromPanel(): void {
  const ai = useAIStore.getState();
  const mode = useUIStore.getState().writingMode;
  const tool = selectedTool(mode, ai.selectedToolId);
  const typed = ai.input.trim();
  if ((typed === "" && !tool) || ai.status === "streaming") return;
  if (!ensureSignedIn()) return;
  ai.setInput("");
  ai.setSelectedTool(null);
  void sendToAI({
    ...(typed !== "" ? { input: typed } : {}),
    ...(tool ? { toolId: tool.id, toolLabel: tool.label } : {}),
    mode,
    sceneNotes: useEditorStore.getState().sceneNotes,
  }).catch(ignoreSignIn);
}

/** Retry: the last options again, with the context gathered afresh, in place of the failed exchange. */
export function retryLastSend(): void {
  const { lastSendOptions, status } = useAIStore.getState();
  if (!lastSendOptions || status === "streaming") return;
  if (!ensureSignedIn()) return;
  useAIStore.getState().removeFailedExchange();
  void sendToAI(lastSendOptions).catch(ignoreSignIn);
}

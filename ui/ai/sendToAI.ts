// One chat exchange: sign-in test, context, messages, the question and an empty reply in the
// store, then the reply streamed into it and ended as finished, failed or (silently) aborted.
import { useSettingsStore } from "../settings/settingsStore";
import { getAIContext, getProjectCharacterBible, getProjectText, type AIContext } from "./aiContext";
import { useAIStore } from "./aiStore";
import { buildChatMessages } from "./chatMessages";
import type { ChatSendOptions } from "./chatTypes";
import { streamChatCompletion } from "./serviceClient";
import { requireSession } from "./session";

/** Shown as the failed reply of a stream that ended without any text. */
export const EMPTY_REPLY_MESSAGE = "The AI sent an empty reply.";

function contextFor(scope: "document" | "project"): AIContext {
  if (scope === "project") return { text: getProjectText(), isSheet: false, fromSelection: false, wholeProject: true };
  return getAIContext();
}

/** The bubble text of a question: the trimmed instruction, else the tool's label, else "…". */
export function bubbleText(options: ChatSendOptions): string {
  const typed = (options.input ?? "").trim();
  if (typed !== "") return typed;
  if (options.toolLabel) return options.toolLabel;
  return "\u2026";
}

/**
 * Runs one exchange. Rejects only with `NotSignedInError` (after opening the AI gate, with the
 * chat untouched); every other failure ends in the store as a failed reply.
 */
export async function sendToAI(options: ChatSendOptions): Promise<void> {
  const { token, model } = requireSession();
  const store = useAIStore.getState();
  const scope = options.scope ?? store.chatScope;
  const context = contextFor(scope);
  store.setLastSendOptions({ ...options, scope });
  const history = useAIStore
    .getState()
    .messages.filter((m) => !m.error && m.content !== "")
    .map((m) => ({ role: m.role, content: m.content }));
  const messages = buildChatMessages(options, context, history, getProjectCharacterBible());

  const controller = new AbortController();
  useAIStore.getState().startExchange(bubbleText(options), options.toolLabel, controller);
  const replyId = useAIStore.getState().messages[useAIStore.getState().messages.length - 1].id;
  const temperature = useSettingsStore.getState().aiTemperature;

  let received = false;
  const pieces = new PieceBatcher((text) => useAIStore.getState().appendToReply(text, replyId));
  // Pieces still gathering when the reply is stopped belong to it: they land while it is still the
  // last message, before the aborting action (Stop, a newer exchange) looks at it. After the abort
  // no piece is taken, so nothing of a stopped reply reaches a newer one.
  controller.signal.addEventListener("abort", () => pieces.flush(), { once: true });
  try {
    await streamChatCompletion({ model, messages, temperature }, token, {
      signal: controller.signal,
      onDelta: (piece) => {
        if (controller.signal.aborted || piece === "") return;
        received = true;
        pieces.add(piece);
      },
    });
    pieces.flush();
    if (controller.signal.aborted) return;
    if (received) useAIStore.getState().finishReply(replyId);
    else useAIStore.getState().failReply(EMPTY_REPLY_MESSAGE, replyId);
  } catch (error) {
    pieces.flush();
    if (controller.signal.aborted) return;
    const message = error instanceof Error && error.message !== "" ? error.message : "AI request failed";
    useAIStore.getState().failReply(message, replyId);
  }
}

/** How long pieces gather before they reach the store: about three frames. */
const BATCH_MS = 50;

/**
 * Gathers the pieces that arrive within 50 ms and hands them on together, so a fast stream
 * re-renders the chat a few times a second instead of for every piece, and typing elsewhere keeps
 * its frames. A slow stream still shows each piece, 50 ms late at most.
 */
export class PieceBatcher {
  private pending = "";
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly deliver: (text: string) => void) {}

  add(piece: string): void {
    this.pending += piece;
    if (this.timer === null) this.timer = setTimeout(() => this.flush(), BATCH_MS);
  }

  flush(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const text = this.pending;
    this.pending = "";
    if (text !== "") this.deliver(text);
  }
}

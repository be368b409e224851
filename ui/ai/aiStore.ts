// The assistant's chat: the exchanged messages and the state of the reply being streamed.
import { create } from "zustand";
import { newId } from "../common/ids";
import { setProjectChat } from "../projects/projectChat";

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  content: string;
  toolLabel?: string;
  /** Set on a reply that failed; such entries are never saved. */
  error?: boolean;
}

export type ChatStatus = "idle" | "streaming" | "error";
export type ChatScope = "page" | "project";

export interface AIState {
  messages: ChatMessage[];
  status: ChatStatus;
  input: string;
  chatScope: ChatScope;
  selectedToolId: string | null;
  abortController: AbortController | null;
  lastSendOptions: unknown | null;

  setInput: (input: string) => void;
  setChatScope: (scope: ChatScope) => void;
  setSelectedToolId: (id: string | null) => void;
  /** Aborts a streaming reply, then empties the chat; the typed input and the scope stay. */
  clearChat: () => void;
  /** Replaces the messages; a reply still streaming is not aborted. */
  restoreChat: (messages: ChatMessage[]) => void;
}

export const useAIStore = create<AIState>()((set, get) => ({
  messages: [],
  status: "idle",
  input: "",
  chatScope: "page",
  selectedToolId: null,
  abortController: null,
  lastSendOptions: null,

  setInput: (input) => set({ input }),
  setChatScope: (chatScope) => set({ chatScope }),
  setSelectedToolId: (selectedToolId) => set({ selectedToolId }),
  clearChat: () => {
    get().abortController?.abort();
    set({ messages: [], status: "idle", abortController: null, selectedToolId: null, lastSendOptions: null });
  },
  restoreChat: (messages) => set({ messages, status: "idle", selectedToolId: null, abortController: null }),
}));

const MAX_SAVED_MESSAGES = 50;

/** The last 50 messages that have text and did not fail, for the manifest; undefined when none qualify. */
export function getChatHistoryForSave(): ChatMessage[] | undefined {
  const kept = useAIStore
    .getState()
    .messages.filter((m) => typeof m.content === "string" && m.content !== "" && !m.error)
    .slice(-MAX_SAVED_MESSAGES)
    .map((m) => {
      const out: ChatMessage = { id: m.id, role: m.role, content: m.content };
      if (m.toolLabel !== undefined) out.toolLabel = m.toolLabel;
      return out;
    });
  return kept.length > 0 ? kept : undefined;
}

/** Replaces the chat with the manifest's stored messages, keeping only well-formed ones; never fails. */
export function restoreChatFromManifest(manifest: { chatHistory?: unknown } | null | undefined): void {
  const stored = Array.isArray(manifest?.chatHistory) ? (manifest.chatHistory as unknown[]) : [];
  const messages: ChatMessage[] = [];
  for (const item of stored) {
    if (!item || typeof item !== "object") continue;
    const raw = item as Record<string, unknown>;
    if (typeof raw.content !== "string" || (raw.role !== "user" && raw.role !== "assistant")) continue;
    const message: ChatMessage = {
      id: typeof raw.id === "string" && raw.id !== "" ? raw.id : newId(),
      role: raw.role,
      content: raw.content,
    };
    if (typeof raw.toolLabel === "string") message.toolLabel = raw.toolLabel;
    messages.push(message);
  }
  useAIStore.getState().restoreChat(messages);
}

setProjectChat({
  restore: (chatHistory) => restoreChatFromManifest({ chatHistory }),
  clear: () => useAIStore.getState().clearChat(),
  historyForSave: getChatHistoryForSave,
});

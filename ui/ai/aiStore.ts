// The assistant's chat: the exchanged messages and the state of the reply being streamed.
import { create } from "zustand";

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

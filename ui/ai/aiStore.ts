// The assistant's chat: the exchanged messages and the state of the reply being streamed.
import { create } from "zustand";
import { newId } from "../common/ids";
import { setProjectChat } from "../projects/projectChat";
import type { ChatScope, ChatSendOptions } from "./chatTypes";

export type { ChatScope } from "./chatTypes";

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  content: string;
  toolLabel?: string;
  /** Set on a reply that failed; such entries are never saved. */
  error?: boolean;
}

export type ChatStatus = "idle" | "streaming";

export interface AIState {
  messages: ChatMessage[];
  status: ChatStatus;
  input: string;
  chatScope: ChatScope;
  selectedToolId: string | null;
  abortController: AbortController | null;
  lastSendOptions: ChatSendOptions | null;

  setInput: (input: string) => void;
  setChatScope: (scope: ChatScope) => void;
  setSelectedTool: (id: string | null) => void;
  setLastSendOptions: (options: ChatSendOptions) => void;
  /** Aborts a running reply (left as it stood), then appends the question and an empty reply. */
  startExchange: (content: string, toolLabel: string | undefined, controller: AbortController) => void;
  /**
   * Appends a piece to the last reply. Given a reply id, only that reply takes it, and only while it
   * is the last message: a piece of an older exchange never lands in a newer reply.
   */
  appendToReply: (piece: string, replyId?: string) => void;
  /** Ends the streaming reply. Given a reply id, does nothing unless that reply is the last message. */
  finishReply: (replyId?: string) => void;
  /** Marks the last reply failed; its text becomes the message only while it is still empty. */
  failReply: (message: string, replyId?: string) => void;
  /** Stop: aborts the request; a reply that received nothing is removed with its question. */
  cancelReply: () => void;
  /** Removes the last exchange when its reply failed. */
  removeFailedExchange: () => void;
  /** Aborts a streaming reply, then empties the chat; the typed input and the scope stay. */
  clearChat: () => void;
  /** Aborts a streaming reply and replaces the messages; input, scope and last options stay. */
  restoreChat: (messages: ChatMessage[]) => void;
}

/** The list with its last message changed, when that message is an assistant reply. */
export function updateLastReply(messages: ChatMessage[], change: (message: ChatMessage) => ChatMessage): ChatMessage[] {
  const last = messages[messages.length - 1];
  if (!last || last.role !== "assistant") return messages;
  return [...messages.slice(0, -1), change(last)];
}

function isLastReply(messages: ChatMessage[], replyId: string | undefined): boolean {
  const last = messages[messages.length - 1];
  return !!last && last.role === "assistant" && (replyId === undefined || last.id === replyId);
}

const idle = { status: "idle" as const, abortController: null };

export const useAIStore = create<AIState>()((set, get) => ({
  messages: [],
  status: "idle",
  input: "",
  chatScope: "document",
  selectedToolId: null,
  abortController: null,
  lastSendOptions: null,

  setInput: (input) => set({ input }),
  setChatScope: (chatScope) => set({ chatScope }),
  setSelectedTool: (selectedToolId) => set({ selectedToolId }),
  setLastSendOptions: (lastSendOptions) => set({ lastSendOptions }),
  startExchange: (content, toolLabel, controller) => {
    get().abortController?.abort();
    const question: ChatMessage = { id: newId(), role: "user", content };
    if (toolLabel !== undefined && toolLabel !== "") question.toolLabel = toolLabel;
    const reply: ChatMessage = { id: newId(), role: "assistant", content: "" };
    set({ messages: [...get().messages, question, reply], status: "streaming", abortController: controller });
  },
  appendToReply: (piece, replyId) => {
    if (piece === "" || !isLastReply(get().messages, replyId)) return;
    set({ messages: updateLastReply(get().messages, (m) => ({ ...m, content: m.content + piece })) });
  },
  finishReply: (replyId) => {
    if (replyId !== undefined && !isLastReply(get().messages, replyId)) return;
    set(idle);
  },
  failReply: (message, replyId) => {
    if (replyId !== undefined && !isLastReply(get().messages, replyId)) return;
    set({
      ...idle,
      messages: updateLastReply(get().messages, (m) => ({ ...m, error: true, content: m.content === "" ? message : m.content })),
    });
  },
  cancelReply: () => {
    get().abortController?.abort();
    const { messages } = get();
    const last = messages[messages.length - 1];
    const dropExchange = last?.role === "assistant" && last.content === "";
    set({ ...idle, messages: dropExchange ? messages.slice(0, -2) : messages });
  },
  removeFailedExchange: () => {
    const { messages } = get();
    const last = messages[messages.length - 1];
    if (last?.role === "assistant" && last.error) set({ messages: messages.slice(0, -2) });
  },
  clearChat: () => {
    get().abortController?.abort();
    set({ ...idle, messages: [], selectedToolId: null, lastSendOptions: null });
  },
  restoreChat: (messages) => {
    get().abortController?.abort();
    set({ ...idle, messages, selectedToolId: null });
  },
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
    if (typeof raw.toolLabel === "string" && raw.toolLabel !== "") message.toolLabel = raw.toolLabel;
    messages.push(message);
  }
  useAIStore.getState().restoreChat(messages);
}

setProjectChat({
  restore: (chatHistory) => restoreChatFromManifest({ chatHistory }),
  clear: () => useAIStore.getState().clearChat(),
  historyForSave: getChatHistoryForSave,
});

// The assistant column: the chat, the scope switch, the writing mode's tool chips and the input.
import { useEffect, useRef, type KeyboardEvent, type ReactNode } from "react";
import { FileText, FolderOpen, RefreshCw, Send, Sparkles, Square, Trash2 } from "lucide-react";
import { WRITING_MODES } from "../projects/writingModes";
import { useUIStore } from "../common/uiStore";
import { useAIStore } from "./aiStore";
import { retryLastSend, selectedTool, sendFromPanel } from "./chatActions";
import { ChatMessageView } from "./ChatMessageView";
import type { ChatScope } from "./chatTypes";

const EMPTY_NOTE =
  "Ask anything about this page \u2014 it works on your selection, or the whole document or spreadsheet. Pick a tool below, type your own instruction, or both.";

function ScopePill(props: { scope: ChatScope; current: ChatScope; label: string; title: string; icon: ReactNode }) {
  const pressed = props.scope === props.current;
  return (
    <button
      type="button"
      aria-pressed={pressed}
      title={props.title}
      onClick={() => useAIStore.getState().setChatScope(props.scope)}
      className={`flex items-center gap-1 rounded-full border px-2 py-0.5 text-[10px] ${
        pressed ? "border-gray-800 bg-gray-800 text-white" : "border-gray-200 text-gray-600 hover:border-gray-300"
      }`}
    >
      {props.icon}
      {props.label}
    </button>
  );
}

function HeaderButton(props: { label: string; title: string; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.label}
      onClick={props.onClick}
      className="rounded p-1 text-gray-500 hover:bg-gray-100 hover:text-gray-800"
    >
      {props.children}
    </button>
  );
}

function MessageList() {
  const messages = useAIStore((s) => s.messages);
  const streaming = useAIStore((s) => s.status === "streaming");
  const scrollRef = useRef<HTMLDivElement>(null);
  const last = messages[messages.length - 1];
  const canRetry = !streaming && last?.role === "assistant" && last.error === true;

  // Every change of the list (each streamed piece among them), the first showing and the end of a
  // reply (which brings its action row) scroll to the end.
  useEffect(() => {
    const area = scrollRef.current;
    if (area) area.scrollTop = area.scrollHeight;
  }, [messages, streaming]);

  return (
    <div ref={scrollRef} data-testid="chat-messages" className="min-h-0 flex-1 space-y-3 overflow-y-auto px-3 py-3">
      {messages.length === 0 && (
        <div className="flex gap-2 text-xs text-gray-500">
          <Sparkles size={14} className="mt-0.5 shrink-0 text-[#E8861A]" />
          <p>{EMPTY_NOTE}</p>
        </div>
      )}
      {messages.map((msg, index) => (
        <ChatMessageView key={msg.id} msg={msg} streaming={streaming} isLast={index === messages.length - 1} />
      ))}
      {canRetry && (
        <button
          type="button"
          onClick={retryLastSend}
          className="flex items-center gap-1 text-xs font-medium text-[#E8861A] hover:text-[#D07515]"
        >
          <RefreshCw size={12} /> Retry
        </button>
      )}
    </div>
  );
}

function ChatInput() {
  const input = useAIStore((s) => s.input);
  const streaming = useAIStore((s) => s.status === "streaming");
  const selectedToolId = useAIStore((s) => s.selectedToolId);
  const mode = useUIStore((s) => s.writingMode);
  const tool = selectedTool(mode, selectedToolId);
  const canSend = !streaming && (input.trim() !== "" || tool !== undefined);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    sendFromPanel();
  };

  return (
    <div className="px-3 pb-3">
      <label htmlFor="ai-chat-input" className="sr-only">
        Ask the AI
      </label>
      <textarea
        id="ai-chat-input"
        rows={2}
        value={input}
        placeholder={tool ? "Add details for the tool (optional), then send\u2026" : "Ask, or tell the AI what to change\u2026"}
        onChange={(event) => useAIStore.getState().setInput(event.target.value)}
        onKeyDown={onKeyDown}
        className="w-full resize-none rounded-md border border-gray-200 px-2 py-1.5 text-xs outline-none focus:border-[#E8861A]"
      />
      <div className="mt-1.5 flex justify-end">
        <button
          type="button"
          title="Send (Enter)"
          disabled={!canSend}
          onClick={sendFromPanel}
          className="flex items-center gap-1 rounded-md bg-[#E8861A] px-3 py-1 text-xs font-medium text-white hover:bg-[#D07515] disabled:opacity-40 disabled:hover:bg-[#E8861A]"
        >
          <Send size={12} /> Send
        </button>
      </div>
    </div>
  );
}

export function AssistantPanel() {
  const streaming = useAIStore((s) => s.status === "streaming");
  const hasMessages = useAIStore((s) => s.messages.length > 0);
  const chatScope = useAIStore((s) => s.chatScope);
  const selectedToolId = useAIStore((s) => s.selectedToolId);
  const mode = useUIStore((s) => s.writingMode);
  const tools = WRITING_MODES[mode]?.aiTools ?? [];
  const chosen = selectedTool(mode, selectedToolId);

  return (
    <section data-testid="assistant-panel" aria-label="AI Assistant" className="flex h-full min-h-0 flex-col">
      <header className="flex items-center justify-between border-b border-gray-100 px-3 py-2">
        <h2 className="text-base font-bold text-gray-900">AI Assistant</h2>
        {streaming ? (
          <HeaderButton label="Stop generation" title="Stop" onClick={() => useAIStore.getState().cancelReply()}>
            <Square size={14} />
          </HeaderButton>
        ) : (
          hasMessages && (
            <HeaderButton label="Clear conversation" title="Clear conversation" onClick={() => useAIStore.getState().clearChat()}>
              <Trash2 size={14} />
            </HeaderButton>
          )
        )}
      </header>
      <MessageList />
      <div className="border-t border-gray-100 px-3 pt-2">
        <div role="group" aria-label="AI context scope" className="mb-2 flex gap-1">
          <ScopePill
            scope="document"
            current={chatScope}
            label="This page"
            title="The AI sees the open document (or your selection)"
            icon={<FileText size={10} />}
          />
          <ScopePill
            scope="project"
            current={chatScope}
            label="Whole project"
            title={"The AI sees every document in the project \u2014 ask continuity questions"}
            icon={<FolderOpen size={10} />}
          />
        </div>
        <div role="group" aria-label="AI tools" className="mb-2 flex flex-wrap gap-1">
          {tools.map((tool) => {
            const pressed = chosen?.id === tool.id;
            return (
              <button
                key={tool.id}
                type="button"
                aria-pressed={pressed}
                onClick={() => useAIStore.getState().setSelectedTool(pressed ? null : tool.id)}
                className={`rounded-full border px-2 py-0.5 text-[10px] ${
                  pressed ? "border-[#E8861A] bg-[#E8861A] text-white" : "border-gray-200 text-gray-600 hover:border-gray-300"
                }`}
              >
                {tool.label}
              </button>
            );
          })}
        </div>
      </div>
      <ChatInput />
    </section>
  );
}

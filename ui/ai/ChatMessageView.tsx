import { memo } from "react";
import type { ChatMessage } from "./aiStore";
import { ChatResultActions } from "./ChatResultActions";
import { TextBlocks } from "./TextBlocks";

export interface ChatMessageViewProps {
  msg: ChatMessage;
  streaming: boolean;
  isLast: boolean;
}

/** One message, always as plain text: markup in it shows literally. */
export const ChatMessageView = memo(function ChatMessageView({ msg, streaming, isLast }: ChatMessageViewProps) {
  if (msg.role === "user") {
    return (
      <div data-testid="chat-user-message" className="ml-6 rounded-lg border border-[#F5E6D0] bg-[#FFF3E6] px-2.5 py-1.5 text-xs text-gray-800">
        {msg.toolLabel && (
          <span className="mb-0.5 block text-[9px] font-bold uppercase tracking-wide text-[#E8861A]">{msg.toolLabel}</span>
        )}
        <span className="whitespace-pre-wrap break-words">{msg.content}</span>
      </div>
    );
  }
  const isStreamingReply = streaming && isLast;
  const text = msg.content === "" && !isStreamingReply ? "\u2026" : msg.content;
  return (
    <div data-testid="chat-assistant-message" data-error={msg.error ? "true" : undefined}>
      <div className={`whitespace-pre-wrap break-words text-xs ${msg.error ? "text-red-600" : "text-gray-700"}`}>
        <TextBlocks
          text={text}
          streaming={isStreamingReply}
          tail={isStreamingReply ? <span className="ml-0.5 animate-pulse text-[#E8861A]">{"\u258D"}</span> : undefined}
        />
      </div>
      {!msg.error && !isStreamingReply && msg.content !== "" && <ChatResultActions content={msg.content} />}
    </div>
  );
});

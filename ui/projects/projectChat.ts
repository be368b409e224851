// The assistant's chat as the project sees it: restored when a project opens, emptied when one
// starts, and written into the manifest by a save. The AI module plugs its chat in when it loads;
// until then the project has no chat.

export interface ProjectChat {
  /** Replaces the chat with the messages a manifest stores (any value; bad entries are dropped). */
  restore: (chatHistory: unknown) => void;
  /** Ends a streaming reply and empties the chat. */
  clear: () => void;
  /** The messages a save writes into the manifest, or undefined when there are none. */
  historyForSave: () => unknown[] | undefined;
}

const noChat: ProjectChat = { restore: () => {}, clear: () => {}, historyForSave: () => undefined };

let chat: ProjectChat = noChat;

export function projectChat(): ProjectChat {
  return chat;
}

/** Called once by the AI module when it loads. */
export function setProjectChat(next: ProjectChat): void {
  chat = next;
}

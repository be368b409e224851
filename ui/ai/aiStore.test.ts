import { afterEach, describe, expect, it } from "vitest";
import { getChatHistoryForSave, restoreChatFromManifest, useAIStore, type ChatMessage } from "./aiStore";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => useAIStore.setState(useAIStore.getInitialState(), true));

describe("the chat kept with a project", () => {
  it.each([
    ["no messages", []],
    ["only empty and failed ones", [
      { id: "a", role: "user", content: "" },
      { id: "b", role: "assistant", content: "partial", error: true },
    ]],
  ] as [string, ChatMessage[]][])("saves nothing for %s", (_name, messages) => {
    useAIStore.setState({ messages });
    expect(getChatHistoryForSave()).toBeUndefined();
  });

  it("saves the last 50 kept messages in order, with only the stored members", () => {
    const messages: ChatMessage[] = Array.from({ length: 52 }, (_, i) => ({ id: `m${i}`, role: i % 2 ? "assistant" : "user", content: `t${i}` }));
    messages.splice(51, 0, { id: "x", role: "assistant", content: "cut off", error: true });
    messages[50] = { ...messages[50], toolLabel: "Rewrite" };
    useAIStore.setState({ messages });
    const saved = getChatHistoryForSave()!;
    expect(saved.map((m) => m.id)).toEqual(Array.from({ length: 50 }, (_, i) => `m${i + 2}`));
    expect(saved[48]).toEqual({ id: "m50", role: "user", content: "t50", toolLabel: "Rewrite" });
  });

  it("restores well-formed entries, giving a new UUID to those without an id", () => {
    useAIStore.setState({ status: "streaming", selectedToolId: "rewrite" });
    restoreChatFromManifest({
      chatHistory: [
        { id: "k", role: "assistant", content: "kept", toolLabel: "Expand", extra: 1 },
        { role: "user", content: "no id" },
        { id: "r", role: "system", content: "wrong role" },
        { id: "c", role: "user", content: 5 },
        null,
      ],
    });
    const { messages, status, selectedToolId } = useAIStore.getState();
    expect(messages[0]).toEqual({ id: "k", role: "assistant", content: "kept", toolLabel: "Expand" });
    expect(messages[1]).toMatchObject({ role: "user", content: "no id" });
    expect(messages[1].id).toMatch(UUID);
    expect(messages).toHaveLength(2);
    expect([status, selectedToolId]).toEqual(["idle", null]);
  });

  it.each([undefined, null, { chatHistory: "text" }, {}])("restores an empty chat from %j", (manifest) => {
    useAIStore.setState({ messages: [{ id: "old", role: "user", content: "old" }] });
    restoreChatFromManifest(manifest);
    expect(useAIStore.getState().messages).toEqual([]);
  });
});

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

describe("an exchange in the store", () => {
  const store = () => useAIStore.getState();
  const contents = () => store().messages.map((m) => [m.role, m.content, m.error ?? false]);
  const start = (text = "Q") => {
    const controller = new AbortController();
    store().startExchange(text, undefined, controller);
    return { controller, replyId: store().messages.at(-1)!.id };
  };

  it("aborts a running reply when a new one starts, leaving it as it stood", () => {
    const first = start("one");
    store().appendToReply("part", first.replyId);
    const second = start("two");
    expect(first.controller.signal.aborted).toBe(true);
    store().appendToReply(" late", first.replyId);
    store().finishReply(first.replyId);
    expect(contents()).toEqual([["user", "one", false], ["assistant", "part", false], ["user", "two", false], ["assistant", "", false]]);
    expect([store().status, store().abortController]).toEqual(["streaming", second.controller]);
  });

  it.each([
    ["before any text: the exchange goes", [], [["user", "earlier", false], ["assistant", "kept", false]]],
    ["after some text: both stay, unmarked", ["Hal", "f"], [["user", "earlier", false], ["assistant", "kept", false], ["user", "Q", false], ["assistant", "Half", false]]],
  ] as const)("stops %s", (_name, pieces, expected) => {
    useAIStore.setState({ messages: [{ id: "e", role: "user", content: "earlier" }, { id: "k", role: "assistant", content: "kept" }] });
    const { controller, replyId } = start();
    for (const piece of pieces) store().appendToReply(piece, replyId);
    store().cancelReply();
    expect(controller.signal.aborted).toBe(true);
    expect(contents()).toEqual(expected);
    expect([store().status, store().abortController]).toEqual(["idle", null]);
  });

  it.each([
    ["an empty reply takes the message", [], "Request failed (500)"],
    ["a partial reply keeps its text", ["so far"], "so far"],
  ] as const)("fails: %s", (_name, pieces, content) => {
    const { replyId } = start();
    for (const piece of pieces) store().appendToReply(piece, replyId);
    store().failReply("Request failed (500)", replyId);
    expect(store().messages.at(-1)).toMatchObject({ content, error: true });
    expect(store().status).toBe("idle");
    store().removeFailedExchange();
    expect(store().messages).toEqual([]);
  });

  it("removes nothing when the last reply did not fail", () => {
    const { replyId } = start();
    store().appendToReply("fine", replyId);
    store().finishReply(replyId);
    store().removeFailedExchange();
    expect(store().messages).toHaveLength(2);
  });

  it.each([
    ["clearChat", () => store().clearChat(), { messages: [], selectedToolId: null, lastSendOptions: null }],
    ["restoreChat", () => store().restoreChat([]), { messages: [], selectedToolId: null, lastSendOptions: { mode: "book" } }],
  ] as const)("%s aborts the reply and keeps the input and the scope", (_name, act, expected) => {
    useAIStore.setState({ input: "typed", chatScope: "project", selectedToolId: "expand", lastSendOptions: { mode: "book" } });
    const { controller } = start();
    act();
    expect(controller.signal.aborted).toBe(true);
    const { messages, selectedToolId, lastSendOptions, input, chatScope, status } = store();
    expect({ messages, selectedToolId, lastSendOptions }).toEqual(expected);
    expect([input, chatScope, status]).toEqual(["typed", "project", "idle"]);
  });

  it("saves the last 50 of 60 messages once failed and empty replies are left out", () => {
    const messages: ChatMessage[] = Array.from({ length: 60 }, (_, i) => ({ id: `m${i}`, role: i % 2 ? "assistant" : "user", content: `t${i}` }));
    for (const i of [5, 17, 29]) messages[i] = { ...messages[i], error: true };
    for (const i of [41, 53]) messages[i] = { ...messages[i], content: "" };
    useAIStore.setState({ messages });
    const saved = getChatHistoryForSave()!;
    expect(saved).toHaveLength(50);
    expect(saved[0].id).toBe("m6");
    expect(saved.some((m) => m.content === "" || m.error)).toBe(false);
  });
});

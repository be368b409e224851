// The chat exchange, the panel's Send, Retry and Stop, and the idea card, against a scripted service.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEditorStore } from "../common/editorStore";
import { useProjectStore } from "../projects/projectStore";
import { useSettingsStore } from "../settings/settingsStore";
import { useUIStore } from "../common/uiStore";
import { useAccountStore } from "./accountStore";
import { useAIStore } from "./aiStore";
import { AssistantPanel } from "./AssistantPanel";
import { generateIdea } from "./generateIdea";
import { IdeaSuggestionCard } from "./IdeaSuggestionCard";
import { AI_TOOL_PROMPTS } from "./promptTexts";
import { EMPTY_REPLY_MESSAGE, sendToAI } from "./sendToAI";
import type { ChatRequest, StreamOptions } from "./serviceClient";

interface Call {
  request: ChatRequest;
  token: string;
  options: StreamOptions;
  push: (piece: string) => void;
  end: () => void;
  fail: (error: unknown) => void;
}

const calls: Call[] = [];

vi.mock("./serviceClient", async (original) => ({
  ...(await original<typeof import("./serviceClient")>()),
  streamChatCompletion: (request: ChatRequest, token: string, options: StreamOptions) =>
    new Promise<string>((resolve, reject) => {
      let whole = "";
      // Like the host's stream: a cancel fails the pending read, but a piece already read is still handed on.
      options.signal?.addEventListener("abort", () => reject(new Error("Request cancelled")));
      calls.push({
        request,
        token,
        options,
        push: (piece) => {
          whole += piece;
          options.onDelta(piece);
        },
        end: () => resolve(whole),
        fail: reject,
      });
    }),
}));

const flush = () => act(async () => {});
// Pieces reach the store in batches gathered over 50 ms.
const frame = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 60)));
const store = () => useAIStore.getState();
const lastCall = () => calls[calls.length - 1];
const reset = <T extends { getInitialState: () => unknown; setState: (s: never, replace: true) => void }>(s: T) =>
  s.setState(s.getInitialState() as never, true);

beforeEach(() => {
  calls.length = 0;
  useAccountStore.setState({ token: "tok", model: "m1", aiGateOpen: false });
  useUIStore.setState({ writingMode: "book", isLocked: false });
});
afterEach(() => {
  cleanup();
  for (const s of [useAIStore, useEditorStore, useProjectStore]) reset(s);
  useSettingsStore.setState({ aiTemperature: 0.7 });
});

describe("sendToAI", () => {
  it("sends the context, the history without failed or empty replies, and the temperature of the moment", async () => {
    useAIStore.setState({
      messages: [
        { id: "1", role: "user", content: "Earlier" },
        { id: "2", role: "assistant", content: "Answer" },
        { id: "3", role: "user", content: "Broken" },
        { id: "4", role: "assistant", content: "oops", error: true },
        { id: "5", role: "user", content: "Quiet" },
        { id: "6", role: "assistant", content: "" },
      ],
    });
    useEditorStore.setState({ content: "<p>The page</p>" });
    useSettingsStore.setState({ aiTemperature: 1.2 });
    void sendToAI({ toolId: "expand", toolLabel: "Expand", mode: "book" });
    const { request, token } = lastCall();
    expect(token).toBe("tok");
    expect(request.model).toBe("m1");
    expect(request.temperature).toBe(1.2);
    expect(request.max_tokens).toBeUndefined();
    expect(request.messages.slice(1).map((m) => [m.role, m.content])).toEqual([
      ["user", "Earlier"],
      ["assistant", "Answer"],
      ["user", "Broken"],
      ["user", "Quiet"],
      ["user", AI_TOOL_PROMPTS.expand],
    ]);
    expect(request.messages[0].content.endsWith("Current document:\nThe page")).toBe(true);
    expect(store().messages.slice(-2)).toMatchObject([{ role: "user", content: "Expand", toolLabel: "Expand" }, { role: "assistant", content: "" }]);
    expect(store().lastSendOptions).toEqual({ toolId: "expand", toolLabel: "Expand", mode: "book", scope: "document" });
  });

  it("streams pieces into the reply and finishes it", async () => {
    const done = sendToAI({ input: "Hi", mode: "book" });
    lastCall().push("Hel");
    await frame();
    expect(store().messages[1].content).toBe("Hel");
    lastCall().push("lo");
    lastCall().end();
    await done;
    expect(store().messages[1]).toEqual({ id: store().messages[1].id, role: "assistant", content: "Hello" });
    expect([store().status, store().abortController]).toEqual(["idle", null]);
  });

  it.each([
    ["an error before any text shows the message", [], new Error("Stream error"), "Stream error"],
    ["an error after some text keeps the text", ["Half"], new Error("Stream error"), "Half"],
    ["a failure that is no error object", [], "socket closed", "AI request failed"],
  ])("marks the reply failed: %s", async (_name, pieces, failure, content) => {
    const done = sendToAI({ input: "Hi", mode: "book" });
    for (const piece of pieces) lastCall().push(piece);
    lastCall().fail(failure);
    await done;
    expect(store().messages[1]).toMatchObject({ content, error: true });
    expect(store().status).toBe("idle");
  });

  it("fails a stream that ends without any text instead of leaving an empty reply", async () => {
    const done = sendToAI({ input: "Hi", mode: "book" });
    lastCall().end();
    await done;
    expect(store().messages[1]).toMatchObject({ content: EMPTY_REPLY_MESSAGE, error: true });
  });

  it("never lets a piece of a stopped reply reach the newer reply", async () => {
    const first = sendToAI({ input: "One", mode: "book" });
    const old = lastCall();
    old.push("Old ");
    await frame();
    old.push("gathered ");
    void sendToAI({ input: "Two", mode: "book", scope: "document" });
    old.push("late piece");
    await first;
    lastCall().push("New");
    await frame();
    expect(store().messages.map((m) => m.content)).toEqual(["One", "Old gathered ", "Two", "New"]);
    expect(store().status).toBe("streaming");
  });

  it("sends the whole-project text for scope project, even with a selection", async () => {
    useProjectStore.setState({ documents: new Map([["a", { title: "Ch 1", content: "<p>Once</p>", notes: "" }]]) });
    useAIStore.setState({ chatScope: "project" });
    void sendToAI({ input: "Continuity?", mode: "book" });
    expect(lastCall().request.messages[0].content).toContain("Current whole project (every document, in order):\n## Ch 1\nOnce");
  });

  it("opens the gate and changes nothing without a sign-in", async () => {
    useAccountStore.setState({ token: null });
    useAIStore.setState({ lastSendOptions: { mode: "essay" } });
    await expect(sendToAI({ input: "Hi", mode: "book" })).rejects.toMatchObject({ name: "NotSignedInError" });
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
    expect([store().messages, store().lastSendOptions, calls.length]).toEqual([[], { mode: "essay" }, 0]);
  });
});

describe("the assistant panel", () => {
  const input = () => screen.getByLabelText("Ask the AI") as HTMLTextAreaElement;
  const type = (text: string) => fireEvent.change(input(), { target: { value: text } });
  const enter = (init: Partial<KeyboardEvent> = {}) => fireEvent.keyDown(input(), { key: "Enter", ...init });

  it("keeps the prompt and the chosen tool when Send finds nobody signed in", () => {
    useAccountStore.setState({ token: null });
    render(<AssistantPanel />);
    fireEvent.click(screen.getByRole("button", { name: "Rewrite" }));
    type("Make it tighter");
    enter();
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
    expect([store().input, store().selectedToolId, store().messages.length]).toEqual(["Make it tighter", "rewrite", 0]);
  });

  it("sends on Enter, clearing the input and the tool; Shift+Enter and blanks send nothing", async () => {
    render(<AssistantPanel />);
    type("   ");
    enter();
    expect(calls).toHaveLength(0);
    type("Hello");
    enter({ shiftKey: true });
    expect(calls).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Deepen Emotion" }));
    enter();
    expect(calls).toHaveLength(1);
    expect([store().input, store().selectedToolId]).toEqual(["", null]);
    expect(screen.getByTestId("chat-user-message").textContent).toBe("Deepen EmotionHello");
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(true);
    await flush();
  });

  it.each([
    ["writer", "deepenEmotion", [], "Ask, or tell the AI what to change\u2026", true],
    ["document", "rewrite", ["Rewrite"], "Add details for the tool (optional), then send\u2026", false],
  ] as const)("after a switch to %s keeps a chosen tool only when the mode offers it", (mode, tool, pressed, placeholder, sendDisabled) => {
    render(<AssistantPanel />);
    act(() => useAIStore.getState().setSelectedTool(tool));
    act(() => useUIStore.setState({ writingMode: mode }));
    const chips = screen.getByRole("group", { name: "AI tools" }).querySelectorAll("button[aria-pressed='true']");
    expect([...chips].map((c) => c.textContent)).toEqual(pressed);
    expect(input().placeholder).toBe(placeholder);
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(sendDisabled);
  });

  it("shows replies and questions as text, never as markup", async () => {
    render(<AssistantPanel />);
    type("<b>bold?</b>");
    enter();
    act(() => lastCall().push("<img src=x onerror=alert(1)> **hi**"));
    await frame();
    expect(document.querySelector("[data-testid=assistant-panel] img, [data-testid=assistant-panel] b")).toBeNull();
    expect(screen.getByTestId("chat-assistant-message").textContent).toContain("<img src=x onerror=alert(1)> **hi**");
    expect(screen.getByTestId("chat-user-message").textContent).toBe("<b>bold?</b>");
  });

  it.each([
    ["before the first piece: the exchange goes", [], true, 0],
    ["after some text: the reply stays with its actions", ["Part"], true, 2],
    ["while pieces still gather: they stay with the question", ["Pa", "rt"], false, 2],
  ] as const)("stops %s", async (_name, pieces, waitForBatch, left) => {
    render(<AssistantPanel />);
    type("Go");
    enter();
    for (const piece of pieces) act(() => lastCall().push(piece));
    if (waitForBatch) await frame();
    fireEvent.click(screen.getByRole("button", { name: "Stop generation" }));
    await frame();
    expect(store().messages.map((m) => m.content)).toEqual(left ? ["Go", "Part"] : []);
    expect(store().messages.some((m) => m.error)).toBe(false);
    if (left) expect(screen.getByRole("button", { name: "Copy" })).toBeTruthy();
  });

  it("retries a failed reply with the same options, but keeps it when nobody is signed in", async () => {
    render(<AssistantPanel />);
    fireEvent.click(screen.getByRole("button", { name: "Whole project" }));
    type("Why?");
    enter();
    act(() => lastCall().fail(new Error("Request failed (500)")));
    await flush();
    expect(screen.getByTestId("chat-assistant-message").textContent).toContain("Request failed (500)");

    useAccountStore.setState({ token: null });
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
    expect(store().messages).toHaveLength(2);

    useAccountStore.setState({ token: "tok" });
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(calls).toHaveLength(2);
    expect(store().messages.map((m) => [m.content, m.error ?? false])).toEqual([["Why?", false], ["", false]]);
    expect(lastCall().request.messages[0].content).toContain("whole project");
    await flush();
  });
});

describe("the idea card", () => {
  it("streams the suggestion into the card; the latest request wins", async () => {
    useEditorStore.setState({ content: "<p>She opened the door.</p>", sceneNotes: " rain " });
    render(<IdeaSuggestionCard />);
    fireEvent.click(screen.getByRole("button", { name: "Generate Idea" }));
    expect(screen.getByTestId("idea-suggestion-text").textContent).toBe("Thinking\u2026");
    const first = lastCall();
    expect(first.request).toMatchObject({ temperature: 0.9, max_tokens: 200 });
    expect(first.request.messages[1].content).toBe("Here is the current passage:\nShe opened the door.\n\nAuthor's notes:\nrain\n\nSuggest what comes next.");
    expect(screen.getByRole("button", { name: "Generating\u2026" })).toBeTruthy();
    act(() => first.push("A knock"));
    const second = generateIdea("text", "book", "");
    act(() => first.push(" and more of the old one"));
    act(() => lastCall().push("Fresh"));
    act(() => lastCall().push(" idea"));
    expect(useEditorStore.getState().suggestionText).toBe("Fresh idea");
    act(() => {
      first.end();
      lastCall().end();
    });
    await second;
    await flush();
    expect(screen.getByRole("button", { name: "Generate Idea" })).toBeTruthy();
  });

  it.each([
    [new Error("Quota reached"), "Could not generate an idea: Quota reached"],
    [{}, "Could not generate an idea."],
  ])("shows a failure in the card: %s", async (failure, text) => {
    const done = generateIdea("", "book");
    lastCall().push("partial");
    lastCall().fail(failure);
    await done;
    expect(useEditorStore.getState().suggestionText).toBe(text);
  });

  it("leaves the card's text when nobody is signed in, and opens the gate", async () => {
    useAccountStore.setState({ token: null });
    useEditorStore.setState({ suggestionText: "old", showSuggestion: false });
    await expect(generateIdea("", "book")).rejects.toMatchObject({ name: "NotSignedInError" });
    expect([useEditorStore.getState().suggestionText, useAccountStore.getState().aiGateOpen, calls.length]).toEqual(["old", true, 0]);
  });
});

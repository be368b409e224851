import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useProjectStore } from "../projects/projectStore";
import { useSavedStateStore } from "../projects/savedState";
import { useSettingsStore } from "../settings/settingsStore";
import { useUIStore } from "../common/uiStore";
import { useAccountStore } from "./accountStore";
import { useAIStore } from "./aiStore";
import { generateProject } from "./createProject";
import { markdownToHtml } from "./importers";
import { ProjectCreator } from "./ProjectCreator";
import type { ChatRequest } from "./serviceClient";

const replies: { request: ChatRequest; resolve: (text: string) => void; reject: (e: unknown) => void }[] = [];
vi.mock("./serviceClient", async (original) => ({
  ...(await original<typeof import("./serviceClient")>()),
  chatCompletion: (request: ChatRequest) => new Promise<string>((resolve, reject) => replies.push({ request, resolve, reject })),
}));

const twoDocs = JSON.stringify({
  name: " Dogs & Cats ",
  mode: "writer",
  documents: [
    { title: "Intro", kind: "text", content: "# Pets\n\nSome **bold** <tag>" },
    { title: "Table", kind: "sheet", content: "```csv\nanimal,count\ndog,=1+1\n```" },
  ],
});

beforeEach(() => {
  replies.length = 0;
  useAccountStore.setState({ token: "tok", model: "m1", aiGateOpen: false });
  useUIStore.setState({ currentView: "welcome", writingMode: "book" });
});
afterEach(() => {
  cleanup();
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useAIStore.setState(useAIStore.getInitialState(), true);
  useSettingsStore.setState({ aiTemperature: 0.7 });
});

describe("generateProject", () => {
  it("installs the reply as a new unsaved project with its pages in order", async () => {
    useSettingsStore.setState({ aiTemperature: 0.3 });
    const streaming = new AbortController();
    useAIStore.setState({ messages: [{ id: "x", role: "user", content: "old" }], status: "streaming", abortController: streaming });
    const done = generateProject("pets", []);
    await vi.waitFor(() => expect(replies).toHaveLength(1));
    expect(replies[0].request).toMatchObject({ model: "m1", temperature: 0.3 });
    expect(replies[0].request.messages[1]).toEqual({ role: "user", content: "Request: pets" });
    replies[0].resolve(twoDocs);
    expect(await done).toBe(true);

    const { currentProject, documents, selectedNodeId, expandedNodeIds, projectMetadata, recentProjects } = useProjectStore.getState();
    expect(currentProject).toMatchObject({ name: "Dogs & Cats", mode: "writer" });
    expect(currentProject!.path).toBeUndefined();
    expect(currentProject!.tree).toEqual([
      { id: "gen-0", label: "Intro", icon: "FileText", depth: 1 },
      { id: "gen-1", label: "Table", icon: "Table", depth: 1 },
    ]);
    expect(documents.get("gen-0")).toEqual({ title: "Intro", content: "<h1>Pets</h1><p>Some <strong>bold</strong> &lt;tag&gt;</p>", notes: "" });
    expect(documents.get("gen-1")).toEqual({ title: "Table", content: '{"type":"sheet","rows":[["animal","count"],["dog","=1+1"]]}', notes: "", kind: "sheet" });
    expect([selectedNodeId, expandedNodeIds.size, projectMetadata, recentProjects[0]?.name]).toEqual(["gen-0", 0, new Map(), "Dogs & Cats"]);
    const ui = useUIStore.getState();
    expect([ui.writingMode, ui.currentView, useSavedStateStore.getState().isSaved]).toEqual(["writer", "editor", false]);
    expect([useAIStore.getState().messages, streaming.signal.aborted]).toEqual([[], true]);
  });

  it.each([
    ["another project was opened", () => useProjectStore.getState().setCurrentProject({ id: "p2", name: "Mine", mode: "book", lastModified: "2026-01-01", tree: [] })],
    ["the start screen was left", () => useUIStore.setState({ currentView: "editor" })],
  ])("drops a result that arrives after %s", async (_name, change) => {
    const done = generateProject("pets", []);
    await vi.waitFor(() => expect(replies).toHaveLength(1));
    change();
    const before = useProjectStore.getState().currentProject;
    replies[0].resolve(twoDocs);
    expect(await done).toBe(false);
    expect(useProjectStore.getState().currentProject).toBe(before);
  });

  it("opens the gate and installs nothing without a sign-in", async () => {
    useAccountStore.setState({ token: null });
    await expect(generateProject("pets", [])).rejects.toMatchObject({ name: "NotSignedInError" });
    expect([useAccountStore.getState().aiGateOpen, useProjectStore.getState().currentProject, replies.length]).toEqual([true, null, 0]);
  });
});

describe("the Create with AI form", () => {
  it("creates on Enter, shows a failure and keeps the description", async () => {
    render(<ProjectCreator />);
    const box = screen.getByLabelText("Describe your project") as HTMLTextAreaElement;
    const create = () => screen.getByRole("button", { name: /^Creat/ }) as HTMLButtonElement;
    fireEvent.change(box, { target: { value: "   " } });
    expect(create().disabled).toBe(true);
    fireEvent.keyDown(box, { key: "Enter" });
    expect(replies).toHaveLength(0);
    fireEvent.change(box, { target: { value: "a <b>novella</b>" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await vi.waitFor(() => expect(replies).toHaveLength(1));
    expect(create().textContent).toContain("Creating your project\u2026");
    await act(async () => replies[0].resolve('{"documents":[]} <img src=x onerror=alert(1)>'));
    expect(screen.getByRole("alert").textContent).toBe("The AI reply contained no documents");
    expect(box.value).toBe("a <b>novella</b>");
    expect(create().disabled).toBe(false);
  });
});

describe("markdown of generated pages", () => {
  it.each([
    ["# A\n## B\n### C", "<h1>A</h1><h2>B</h2><h3>C</h3>"],
    ["- one\n* two\n1. three\n\nafter", "<ul><li>one</li><li>two</li></ul><ol><li>three</li></ol><p>after</p>"],
    ["line *it* `code`\nnext\r\n\r\n<script>", "<p>line <em>it</em> <code>code</code><br>next</p><p>&lt;script&gt;</p>"],
    ["", "<p></p>"],
  ])("converts %j", (markdown, html) => {
    expect(markdownToHtml(markdown)).toBe(html);
  });
});

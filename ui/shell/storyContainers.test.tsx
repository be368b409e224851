import { act, cleanup, fireEvent, getDefaultNormalizer, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAIStore } from "../ai/aiStore";
import { useEditorStore } from "../common/editorStore";
import type { TreeNode, WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { setCharacterGenerator } from "../story/characterGenerator";
import { createCharacter, parseCharacters, serializeCharacters, type Character } from "../story/characters";
import { createCitation, parseCitations, serializeCitations } from "../story/citations";
import { formatJournalDate } from "../story/journal";
import { CharacterBuilder, CitationManager, GoalsStatsPage, JournalCalendar, MetadataBar, SceneNotesPanel } from "./storyContainers";
import { useUIStore } from "../common/uiStore";
import { useSavedStateStore } from "../projects/savedState";

const HOSTILE = '<img src=x onerror="window.__pwned=1"><b>bold</b>';

function openProject(tree: TreeNode[], mode: WritingModeId = "book"): void {
  useProjectStore.getState().setCurrentProject({ id: "p", name: "P", mode, lastModified: "2026-01-01", tree });
  useUIStore.getState().setWritingMode(mode);
}

function openPage(id: string, content: string): void {
  useProjectStore.getState().setDocument(id, { title: id, content, notes: "" });
  useProjectStore.getState().setSelectedNode(id);
  useEditorStore.getState().setContent(content);
}

/** A control by its accessible name exactly as written, blanks included. */
const exact = (label: string) => screen.getByLabelText(label, { normalizer: getDefaultNormalizer({ trim: false, collapseWhitespace: false }) });
const saved = () => useSavedStateStore.getState().isSaved;
const characters = () => parseCharacters(useEditorStore.getState().content);
const character = (over: Partial<Character>): Character => ({ ...createCharacter(), ...over });

beforeEach(() => {
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useAIStore.setState(useAIStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
  setCharacterGenerator(null);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("CharacterBuilder", () => {
  beforeEach(() => {
    openProject([{ id: "cast", label: "Characters", icon: "Users", depth: 1 }]);
    openPage("cast", serializeCharacters([]));
  });

  it("adds and edits characters through the working copy, counting words and marking unsaved", () => {
    render(<CharacterBuilder />);
    expect(screen.getByText("No characters yet — add your first one.")).toBeTruthy();
    fireEvent.click(screen.getByText("Add character"));
    expect(saved()).toBe(false);
    expect(screen.queryByText("No characters yet — add your first one.")).toBeNull();
    fireEvent.change(screen.getByLabelText("Character name"), { target: { value: " Ann Lee " } });
    fireEvent.change(exact("Role for  Ann Lee "), { target: { value: "pilot" } });
    expect(characters().map((c) => [c.name, c.role])).toEqual([[" Ann Lee ", "pilot"]]);
    expect(useEditorStore.getState().wordCount).toBe(3);
    fireEvent.click(exact("Ask AI about  Ann Lee "));
    expect(useAIStore.getState().input).toBe("How would Ann Lee react if ");
    fireEvent.click(exact("Delete  Ann Lee "));
    expect(characters()).toEqual([]);
    expect(useEditorStore.getState().wordCount).toBe(0);
  });

  it("shows stored texts as text, never as markup", () => {
    useEditorStore.getState().setContent(serializeCharacters([character({ name: HOSTILE, notes: HOSTILE })]));
    const { container } = render(<CharacterBuilder />);
    expect(container.querySelector("img, b")).toBeNull();
    expect((screen.getByLabelText("Character name") as HTMLInputElement).value).toBe(HOSTILE);
    expect(screen.getByLabelText(`Delete ${HOSTILE}`)).toBeTruthy();
  });

  it("is read-only while locked, but the question to the AI still works", () => {
    useEditorStore.getState().setContent(serializeCharacters([character({ name: "Bo" })]));
    useUIStore.getState().toggleLock();
    const before = useEditorStore.getState().content;
    render(<CharacterBuilder />);
    const name = screen.getByLabelText("Character name") as HTMLInputElement;
    expect(name.readOnly).toBe(true);
    fireEvent.change(name, { target: { value: "Changed" } });
    for (const label of ["Add character", "Generate with AI"]) {
      const button = screen.getByText(label).closest("button")!;
      expect(button.disabled).toBe(true);
      fireEvent.click(button);
    }
    expect((screen.getByLabelText("Delete Bo") as HTMLButtonElement).disabled).toBe(true);
    expect(useEditorStore.getState().content).toBe(before);
    expect(saved()).toBe(true);
    fireEvent.click(screen.getByLabelText("Ask AI about Bo"));
    expect(useAIStore.getState().input).toBe("How would Bo react if ");
  });

  it("without an AI module, Generate with AI does nothing", () => {
    render(<CharacterBuilder />);
    fireEvent.click(screen.getByText("Generate with AI"));
    expect(characters()).toEqual([]);
    expect(saved()).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("files a generated character into the page it was asked on, also after the page was left", async () => {
    let answer!: (c: Character) => void;
    setCharacterGenerator(() => new Promise((resolve) => (answer = resolve)));
    render(<CharacterBuilder />);
    fireEvent.click(screen.getByText("Generate with AI"));
    expect(screen.getByText("Generating…")).toBeTruthy();
    // The user moves to another page while waiting.
    openPage("other", "<p>text</p>");
    await act(async () => answer(character({ name: "Cy" })));
    expect(parseCharacters(useProjectStore.getState().documents.get("cast")!.content).map((c) => c.name)).toEqual(["Cy"]);
    expect(useEditorStore.getState().content).toBe("<p>text</p>");
    expect(saved()).toBe(false);
  });

  it.each([
    ["a failure's message", new Error("The AI reply contained no JSON"), "The AI reply contained no JSON"],
    ["a failure without one", "boom", "Could not generate a character"],
    ["not signed in", Object.assign(new Error("Sign in"), { name: "NotSignedInError" }), null],
  ])("shows %s", async (_what, failure, shown) => {
    setCharacterGenerator(() => Promise.reject(failure));
    render(<CharacterBuilder />);
    await act(async () => fireEvent.click(screen.getByText("Generate with AI")));
    expect(screen.queryByRole("alert")?.textContent ?? null).toBe(shown);
    expect(screen.getByText("Generate with AI")).toBeTruthy();
    expect(characters()).toEqual([]);
  });
});

describe("CitationManager", () => {
  beforeEach(() => {
    openProject([{ id: "sources", label: "Sources", icon: "BookOpen", depth: 1 }], "essay");
    openPage("sources", serializeCitations([]));
  });

  it("adds, edits and deletes sources and copies their references", () => {
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    render(<CitationManager />);
    fireEvent.click(screen.getByText("Add source"));
    fireEvent.change(screen.getByLabelText("Author"), { target: { value: "Smith, J." } });
    fireEvent.change(screen.getByLabelText("Year for Smith, J."), { target: { value: "2020" } });
    fireEvent.change(screen.getByLabelText("Title for Smith, J."), { target: { value: "Tides" } });
    expect(saved()).toBe(false);
    expect(useEditorStore.getState().wordCount).toBe(4);
    useSavedStateStore.getState().setSaveStatus(false, true);
    fireEvent.click(screen.getByLabelText("Copy APA for Smith, J."));
    fireEvent.click(screen.getByLabelText("Copy MLA for Smith, J."));
    expect(writeText.mock.calls).toEqual([["Smith, J. (2020). Tides."], ['Smith, J.. "Tides." 2020.']]);
    expect(saved()).toBe(true); // copying changes nothing
    expect((screen.getByLabelText("Insert citation for Smith, J.") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByLabelText("Delete Smith, J."));
    expect(parseCitations(useEditorStore.getState().content)).toEqual([]);
    expect(screen.getByText("No sources yet — add your first one.")).toBeTruthy();
    vi.unstubAllGlobals();
  });

  it("is read-only while locked, shows texts as text, and still copies", () => {
    const writeText = vi.fn(() => Promise.reject(new Error("denied")));
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    useEditorStore.getState().setContent(serializeCitations([{ ...createCitation(), author: HOSTILE, url: "https://x" }]));
    useUIStore.getState().toggleLock();
    const before = useEditorStore.getState().content;
    const { container } = render(<CitationManager />);
    expect(container.querySelector("img, b")).toBeNull();
    const author = screen.getByLabelText("Author") as HTMLInputElement;
    expect(author.readOnly).toBe(true);
    fireEvent.change(author, { target: { value: "x" } });
    expect((screen.getByText("Add source").closest("button") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByLabelText(`Delete ${HOSTILE}`) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByLabelText(`Copy APA for ${HOSTILE}`));
    expect(writeText).toHaveBeenCalledWith(`${HOSTILE}. https://x`);
    expect(useEditorStore.getState().content).toBe(before);
    vi.unstubAllGlobals();
  });
});

describe("GoalsStatsPage", () => {
  beforeEach(() => {
    openProject([
      { id: "goalsStats", label: "Goals & Stats", icon: "BarChart3", depth: 1 },
      { id: "ch1", label: "Chapter 1", icon: "FileText", depth: 1 },
    ]);
    useProjectStore.getState().setDocument("goalsStats", { title: "Goals", content: "<p>not counted</p>", notes: "" });
    useProjectStore.getState().setDocument("ch1", { title: "Chapter 1", content: "<p>one two three four</p>", notes: "" });
  });

  it("shows the figures and stores each change of the target as typed", () => {
    render(<GoalsStatsPage />);
    const field = screen.getByLabelText("Project word target") as HTMLInputElement;
    expect(field.value).toBe("50000");
    expect(screen.getByTestId("goals-progress-words").textContent).toBe(`4 / ${(50000).toLocaleString()} words`);
    expect(screen.getByText("Save your project to start tracking daily words.")).toBeTruthy();
    fireEvent.change(field, { target: { value: "8" } });
    expect(useProjectStore.getState().projectMetadata.get("wordTarget")).toBe("8");
    expect(saved()).toBe(false);
    expect(screen.getByTestId("goals-progress-percent").textContent).toBe("50%");
    fireEvent.change(field, { target: { value: "0" } });
    expect(screen.getByTestId("goals-progress-words").textContent).toContain(`/ ${(50000).toLocaleString()} words`);
    expect(screen.getByTestId("goals-documents").textContent).toBe("1");
  });

  it("draws the history with its streak, whatever the lock", () => {
    const key = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
    const today = new Date();
    const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
    useProjectStore.getState().setMetadataField("wordHistory", JSON.stringify({ [key(today)]: 40, [key(yesterday)]: 20 }));
    useUIStore.getState().toggleLock();
    render(<GoalsStatsPage />);
    const bars = screen.getAllByTestId("goals-bar");
    expect(bars).toHaveLength(14);
    expect(bars.map((b) => b.style.height).slice(-3)).toEqual(["2px", "32px", "64px"]);
    expect(screen.getByTestId("goals-streak").textContent).toBe("🔥 2-day streak");
    expect((screen.getByLabelText("Project word target") as HTMLInputElement).disabled).toBe(false);
  });
});

describe("JournalCalendar", () => {
  it("a day clicked twice creates one entry inside Entries and opens it the second time", () => {
    openProject(
      [
        { id: "entries", label: "Entries", icon: "Folder", depth: 1, expandable: true, children: [] },
        { id: "prompts", label: "Prompts", icon: "FileText", depth: 1 },
      ],
      "journal",
    );
    render(<JournalCalendar />);
    const label = formatJournalDate(new Date(new Date().getFullYear(), new Date().getMonth(), 1));
    const day = screen.getByLabelText(label);
    expect(day.getAttribute("title")).toBe(`New entry: ${label}`);
    fireEvent.click(day);
    fireEvent.click(day);
    const tree = useProjectStore.getState().currentProject!.tree;
    expect(tree[0].children!.map((n) => n.label)).toEqual([label]);
    expect(tree).toHaveLength(2);
    const id = tree[0].children![0].id;
    expect(useProjectStore.getState().selectedNodeId).toBe(id);
    expect(useProjectStore.getState().documents.get(id)).toEqual({ title: label, content: "<p></p>", notes: "", kind: "text" });
    expect(saved()).toBe(false);
    expect(screen.getByLabelText(label).getAttribute("title")).toBe(`Open entry: ${label}`);

    // Opening an existing entry leaves the saved state as it was.
    useSavedStateStore.getState().setSaveStatus(false, true);
    useProjectStore.getState().setSelectedNode("prompts");
    fireEvent.click(screen.getByLabelText(label));
    expect(useProjectStore.getState().selectedNodeId).toBe(id);
    expect(saved()).toBe(true);
  });

  it("moves between months across a year end", () => {
    openProject([], "journal");
    render(<JournalCalendar />);
    for (let i = 0; i < 12; i++) fireEvent.click(screen.getByLabelText("Next month"));
    const now = new Date();
    expect(screen.getByTestId("journal-month").textContent).toContain(String(now.getFullYear() + 1));
  });
});

describe("MetadataBar", () => {
  beforeEach(() => openProject([], "book"));

  const chip = (id: string) => screen.getByTestId(`metadata-chip-${id}`);

  it("commits the trimmed text on Enter once, marking unsaved also without a change", () => {
    const set = vi.spyOn(useProjectStore.getState(), "setMetadataField");
    render(<MetadataBar />);
    expect(chip("pov").textContent).toContain("Owen");
    fireEvent.click(chip("pov"));
    const input = screen.getByLabelText("POV") as HTMLInputElement;
    expect(input.value).toBe("Owen");
    fireEvent.change(input, { target: { value: "  Mara  " } });
    act(() => {
      input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
      input.dispatchEvent(new FocusEvent("focusout", { bubbles: true }));
    });
    expect(useProjectStore.getState().projectMetadata.get("pov")).toBe("Mara");
    expect(set).toHaveBeenCalledTimes(1);
    expect(saved()).toBe(false);
  });

  it("Escape never commits, also when the removed input's blur follows", () => {
    render(<MetadataBar />);
    fireEvent.click(chip("genre"));
    const input = screen.getByLabelText("Mystery");
    fireEvent.change(input, { target: { value: "Romance" } });
    act(() => {
      input.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
      input.dispatchEvent(new FocusEvent("focusout", { bubbles: true }));
    });
    expect(useProjectStore.getState().projectMetadata).toEqual(new Map());
    expect(saved()).toBe(true);
    expect(chip("genre").textContent).toContain("—");
  });

  it("a blur commits; an empty value shows the dash, not the default", () => {
    render(<MetadataBar />);
    fireEvent.click(chip("pov"));
    const input = screen.getByLabelText("POV");
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.blur(input);
    expect(useProjectStore.getState().projectMetadata.get("pov")).toBe("");
    expect(chip("pov").textContent).toContain("—");
  });

  it("follows the writing mode, and shows nothing in journal mode", () => {
    const { container } = render(<MetadataBar />);
    act(() => useUIStore.getState().setWritingMode("writer"));
    expect(screen.getByTestId("metadata-bar").textContent).toContain("Untitled Document");
    act(() => useUIStore.getState().setWritingMode("journal"));
    expect(container.innerHTML).toBe("");
  });
});

describe("SceneNotesPanel", () => {
  it("writes every change untrimmed into the working copy and marks unsaved, locked or not", () => {
    useUIStore.getState().toggleLock();
    render(<SceneNotesPanel />);
    fireEvent.change(screen.getByLabelText("Scene Notes"), { target: { value: "  a note \n" } });
    expect(useEditorStore.getState().sceneNotes).toBe("  a note \n");
    expect(saved()).toBe(false);
  });
});

import { create } from "zustand";

/** The idea card's text before the first idea has been asked for. */
export const DEFAULT_SUGGESTION_TEXT =
  "Press “Generate Idea” and your Vantor AI will suggest what to write next.";

export interface EditorState {
  /** The open page: HTML for a text page, JSON text for a sheet, character list or citation list. */
  content: string;
  /** Live word count of the open page. */
  wordCount: number;
  /** Scene notes of the open page. */
  sceneNotes: string;
  /** Whether the idea card is shown. */
  showSuggestion: boolean;
  /** Text of the idea card. */
  suggestionText: string;
  /** Title of the open page. */
  currentSceneTitle: string;

  setContent: (content: string) => void;
  setWordCount: (count: number) => void;
  setSceneNotes: (notes: string) => void;
  setCurrentSceneTitle: (title: string) => void;
  dismissSuggestion: () => void;
  restoreSuggestion: () => void;
  showNewSuggestion: (text: string) => void;
}

/**
 * Working copy of the open page, whatever its kind. Nothing here is saved by itself; the actions set
 * fields and nothing else (no trimming, no unsaved mark: callers do that).
 */
export const useEditorStore = create<EditorState>()((set) => ({
  content: "<p></p>",
  wordCount: 0,
  sceneNotes: "",
  showSuggestion: true,
  suggestionText: DEFAULT_SUGGESTION_TEXT,
  currentSceneTitle: "Untitled",

  setContent: (content) => set({ content }),
  setWordCount: (wordCount) => set({ wordCount }),
  setSceneNotes: (sceneNotes) => set({ sceneNotes }),
  setCurrentSceneTitle: (currentSceneTitle) => set({ currentSceneTitle }),
  dismissSuggestion: () => set({ showSuggestion: false }),
  restoreSuggestion: () => set({ showSuggestion: true }),
  showNewSuggestion: (suggestionText) => set({ suggestionText, showSuggestion: true }),
}));

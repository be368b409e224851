import type { Editor } from "@tiptap/react";
import { create } from "zustand";

export interface EditorInstanceState {
  /** The live rich-text editor, or null while no text editor exists. */
  editor: Editor | null;
  /** Only the text editor hook writes this. */
  setEditor: (editor: Editor | null) => void;
}

export const useEditorInstanceStore = create<EditorInstanceState>()((set) => ({
  editor: null,
  setEditor: (editor) => set({ editor }),
}));

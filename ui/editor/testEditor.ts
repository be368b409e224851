// Test helper: a real page editor on a detached element, with the product's extensions.
import { Editor } from "@tiptap/react";
import { createEditorExtensions } from "./editorExtensions";

export function createTestEditor(content = "<p></p>"): Editor {
  const element = document.createElement("div");
  document.body.appendChild(element);
  return new Editor({ element, extensions: createEditorExtensions(), content });
}

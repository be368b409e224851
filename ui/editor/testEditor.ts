// Test helper: a real page editor on a detached element, with the product's extensions.
import { Editor } from "@tiptap/react";
import { createEditorExtensions } from "./editorExtensions";

// jsdom lays nothing out; scrolling a selection into view asks ranges for their rectangles.
const emptyRect = { x: 0, y: 0, top: 0, left: 0, right: 0, bottom: 0, width: 0, height: 0, toJSON: () => ({}) };
if (typeof Range !== "undefined" && !Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => emptyRect as DOMRect;
}

export function createTestEditor(content = "<p></p>"): Editor {
  const element = document.createElement("div");
  document.body.appendChild(element);
  return new Editor({ element, extensions: createEditorExtensions(), content });
}

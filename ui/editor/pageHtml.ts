import { DOMSerializer, type Node as ProseMirrorNode } from "@tiptap/pm/model";
import type { Editor } from "@tiptap/react";

/**
 * HTML of each top-level block, by node. ProseMirror keeps the node objects of unchanged blocks
 * from one document to the next, so after a keystroke only the edited block is serialised again.
 */
const blockHtml = new WeakMap<ProseMirrorNode, string>();
let scratch: Document | null = null;

function serializeBlock(serializer: DOMSerializer, node: ProseMirrorNode): string {
  scratch ??= document.implementation.createHTMLDocument();
  const container = scratch.createElement("div");
  container.appendChild(serializer.serializeNode(node, { document: scratch }));
  return container.innerHTML;
}

/**
 * The page's HTML, the same text as the editor's `getHTML` (top-level blocks carry no marks, so
 * the document serialises as its blocks one after another), at the cost of the changed blocks only.
 */
export function pageHtml(editor: Editor): string {
  const { doc, schema } = editor.state;
  const serializer = DOMSerializer.fromSchema(schema);
  let html = "";
  doc.forEach((node) => {
    let part = blockHtml.get(node);
    if (part === undefined) {
      part = serializeBlock(serializer, node);
      blockHtml.set(node, part);
    }
    html += part;
  });
  return html;
}

/** Serialises a freshly loaded page in idle time, so the first keystroke on it stays cheap too. */
export function warmPageHtml(editor: Editor): void {
  const run = () => {
    if (!editor.isDestroyed) pageHtml(editor);
  };
  if (typeof requestIdleCallback === "function") requestIdleCallback(run, { timeout: 2000 });
  else setTimeout(run, 0);
}

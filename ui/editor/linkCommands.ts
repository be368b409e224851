import type { Editor } from "@tiptap/react";
import { normalizeLinkUrl } from "./linkUrl";

export type LinkResult = { ok: true } | { ok: false; message: string };

/**
 * Links the selection (or the whole link the cursor is in) to the typed address. An address the
 * editor's link check refuses (a scheme such as "javascript:") changes nothing and is reported.
 */
export function applyLink(editor: Editor, typed: string): LinkResult {
  const text = typed.trim();
  if (text === "") return { ok: false, message: "" };
  const href = normalizeLinkUrl(text);
  const linked = editor.chain().focus().extendMarkRange("link").setLink({ href }).run();
  return linked ? { ok: true } : { ok: false, message: `This address cannot be used as a link: ${href}` };
}

export function removeLink(editor: Editor): void {
  editor.chain().focus().extendMarkRange("link").unsetLink().run();
}

/** The address of the link at the selection, or "" when there is none. */
export function linkAtSelection(editor: Editor): string {
  const href: unknown = editor.getAttributes("link").href;
  return typeof href === "string" ? href : "";
}

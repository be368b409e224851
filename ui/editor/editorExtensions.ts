import Image from "@tiptap/extension-image";
import { TableKit } from "@tiptap/extension-table";
import StarterKit from "@tiptap/starter-kit";
import type { Extensions } from "@tiptap/react";

/** The page editor's schema and behaviour: these three extensions at their defaults but for two options. */
export function createEditorExtensions(): Extensions {
  return [StarterKit, TableKit.configure({ table: { resizable: false } }), Image.configure({ allowBase64: true })];
}

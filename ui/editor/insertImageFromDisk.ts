import type { Editor } from "@tiptap/react";
import { message, openDialog, readFile } from "../host";
import { IMAGE_EXTENSIONS, MAX_IMAGE_BYTES, imageDataUrl } from "./imageData";

export type ImageInsertResult = "inserted" | "cancelled" | "too-large" | "failed";

function megabytes(bytes: number): string {
  return `${Math.round(bytes / (1024 * 1024))} MB`;
}

/**
 * Lets the user pick a picture and embeds it at the selection as a data URL. A picture larger than
 * the cap is refused with a message; a cancelled dialog or an unreadable file changes nothing.
 */
export async function insertImageFromDisk(editor: Editor, isLocked: () => boolean): Promise<ImageInsertResult> {
  try {
    const chosen = await openDialog({ multiple: false, directory: false, filters: [{ name: "Images", extensions: IMAGE_EXTENSIONS }] });
    if (typeof chosen !== "string") return "cancelled";
    const bytes = await readFile(chosen);
    if (bytes.length > MAX_IMAGE_BYTES) {
      await message(`This picture is too large to insert (${megabytes(bytes.length)}). Pictures up to ${megabytes(MAX_IMAGE_BYTES)} can be inserted.`, {
        title: "Quillary",
        kind: "error",
      }).catch(() => {});
      return "too-large";
    }
    if (isLocked() || editor.isDestroyed) return "cancelled";
    editor.chain().focus().setImage({ src: imageDataUrl(chosen, bytes) }).run();
    return "inserted";
  } catch {
    return "failed";
  }
}

// Taken from the encoder module rather than the host client's index, so tests that replace the
// host client still encode.
import { bytesToBase64 } from "../host/base64";

export { bytesToBase64 };

/** Lower-case file extension to MIME type of the pictures the toolbar inserts. */
export const IMAGE_MIME_TYPES: Readonly<Record<string, string>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
};

export const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "gif", "webp"];

/** Pictures larger than this are refused: the page's HTML would grow by a third more. */
export const MAX_IMAGE_BYTES = 10 * 1024 * 1024;

/** MIME type by the path's extension (text after the last "."), "image/png" when unknown. */
export function imageMimeTypeForPath(path: string): string {
  const dot = path.lastIndexOf(".");
  const extension = dot === -1 ? "" : path.slice(dot + 1).toLowerCase();
  return IMAGE_MIME_TYPES[extension] ?? "image/png";
}

export function imageDataUrl(path: string, bytes: Uint8Array): string {
  return `data:${imageMimeTypeForPath(path)};base64,${bytesToBase64(bytes)}`;
}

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

const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/**
 * Standard padded Base64 of the bytes. Encodes three bytes at a time into an array of short pieces,
 * so no call gets a huge argument list and a large picture cannot overflow the stack.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  const CHUNK = 3 * 4096;
  for (let start = 0; start < bytes.length; start += CHUNK) {
    const end = Math.min(start + CHUNK, bytes.length);
    let out = "";
    let i = start;
    for (; i + 2 < end; i += 3) {
      const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
      out += ALPHABET[n >> 18] + ALPHABET[(n >> 12) & 63] + ALPHABET[(n >> 6) & 63] + ALPHABET[n & 63];
    }
    if (end - i === 1) {
      const n = bytes[i] << 16;
      out += ALPHABET[n >> 18] + ALPHABET[(n >> 12) & 63] + "==";
    } else if (end - i === 2) {
      const n = (bytes[i] << 16) | (bytes[i + 1] << 8);
      out += ALPHABET[n >> 18] + ALPHABET[(n >> 12) & 63] + ALPHABET[(n >> 6) & 63] + "=";
    }
    pieces.push(out);
  }
  return pieces.join("");
}

export function imageDataUrl(path: string, bytes: Uint8Array): string {
  return `data:${imageMimeTypeForPath(path)};base64,${bytesToBase64(bytes)}`;
}

import { describe, expect, it } from "vitest";
import { bytesToBase64, imageDataUrl, imageMimeTypeForPath } from "./imageData";

describe("bytesToBase64", () => {
  it.each([0, 1, 2, 3, 4, 5, 12287, 12288, 12289])("matches the standard encoding for %i bytes", (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 37 + 11) & 255);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
  });

  it("encodes a large picture without exhausting the stack", () => {
    const bytes = new Uint8Array(12 * 1024 * 1024).fill(200);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
  });
});

describe("image data URLs", () => {
  it.each([
    ["C:/pics/photo.JPG", "image/jpeg"],
    ["/home/a/pic.webp", "image/webp"],
    ["/home/a/noextension", "image/png"],
    ["/home/a/odd.bmp", "image/png"],
  ])("%s is %s", (path, mime) => {
    expect(imageMimeTypeForPath(path)).toBe(mime);
  });

  it("embeds the bytes", () => {
    expect(imageDataUrl("a.gif", new Uint8Array([1, 2, 3]))).toBe("data:image/gif;base64,AQID");
  });
});

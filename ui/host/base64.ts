/// Base64 for the bytes that cross the bridge. The engine's own coder is used where it has one;
/// otherwise the work goes in slices so that large arrays never go through one giant argument list
/// or string concatenation.

const SLICE = 0x8000; // bytes per String.fromCharCode call, well under engine argument limits

interface NativeBase64 {
  toBase64?: (this: Uint8Array) => string;
}
interface NativeBase64Constructor {
  fromBase64?: (text: string) => Uint8Array;
}

export function bytesToBase64(bytes: Uint8Array): string {
  const native = (Uint8Array.prototype as NativeBase64).toBase64;
  if (typeof native === "function") return native.call(bytes);
  const parts: string[] = [];
  // Slices of a multiple of 3 bytes encode without padding in between.
  const step = SLICE - (SLICE % 3);
  for (let start = 0; start < bytes.length; start += step) {
    const slice = bytes.subarray(start, start + step);
    let binary = "";
    for (let i = 0; i < slice.length; i += 1024) {
      binary += String.fromCharCode.apply(null, Array.from(slice.subarray(i, i + 1024)));
    }
    parts.push(btoa(binary));
  }
  return parts.join("");
}

export function base64ToBytes(text: string): Uint8Array {
  const native = (Uint8Array as NativeBase64Constructor).fromBase64;
  if (typeof native === "function") return native(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

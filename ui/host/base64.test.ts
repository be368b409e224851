import { describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "./base64";

const bytes = (text: string) => new TextEncoder().encode(text);

describe("base64", () => {
  it.each([
    ["", ""],
    ["f", "Zg=="],
    ["fo", "Zm8="],
    ["foo", "Zm9v"],
    ["foobar", "Zm9vYmFy"],
  ])("encodes %j as %j and back", (plain, encoded) => {
    expect(bytesToBase64(bytes(plain))).toBe(encoded);
    expect(new TextDecoder().decode(base64ToBytes(encoded))).toBe(plain);
  });

  it("round-trips 3 MB of every byte value, matching a reference encoder", () => {
    const data = new Uint8Array(3 * 1024 * 1024 + 7);
    for (let i = 0; i < data.length; i++) data[i] = (i * 131 + (i >> 9)) & 0xff;
    const encoded = bytesToBase64(data);
    expect(encoded).toBe(Buffer.from(data).toString("base64"));
    const back = base64ToBytes(encoded);
    expect(back.length).toBe(data.length);
    expect(Buffer.from(back).equals(Buffer.from(data))).toBe(true);
  });

  it("encodes a view into a larger buffer by its own bytes only", () => {
    const whole = bytes("xxhelloxx");
    expect(bytesToBase64(whole.subarray(2, 7))).toBe(bytesToBase64(bytes("hello")));
  });
});

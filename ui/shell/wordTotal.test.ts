import { describe, expect, it, vi } from "vitest";
import type { DocumentMap } from "../common/model";
import { createStoredWordCounter } from "./wordTotal";
import { asMap } from "../testing/maps";

const doc = (content: string) => ({ title: "", content, notes: "" });

describe("createStoredWordCounter", () => {
  it("leaves the open page out and counts every other page", () => {
    const sum = createStoredWordCounter();
    const documents: DocumentMap = asMap({ a: doc("<p>one two</p>"), b: doc("<p>three</p>"), c: doc("<p>four five six</p>") });
    expect(sum(documents, "b")).toBe(5);
    expect(sum(documents, null)).toBe(6);
  });

  it("recounts only the pages whose content changed", () => {
    const count = vi.fn((content: string) => content.length);
    const sum = createStoredWordCounter(count);
    const first: DocumentMap = asMap({ a: doc("aaaa"), b: doc("bb"), c: doc("c") });
    expect(sum(first, null)).toBe(7);
    expect(count).toHaveBeenCalledTimes(3);

    // A new map (as a write-back makes) with new objects but one changed text.
    count.mockClear();
    const second: DocumentMap = asMap({ a: doc("aaaa"), b: doc("bbbbb"), c: first.get("c")! });
    expect(sum(second, null)).toBe(10);
    expect(count.mock.calls).toEqual([["bbbbb"]]);
  });

  it("forgets deleted pages, so a page that returns with other text is counted afresh", () => {
    const count = vi.fn((content: string) => content.length);
    const sum = createStoredWordCounter(count);
    sum(asMap({ a: doc("aa"), b: doc("bbb") }), null);
    expect(sum(asMap({ a: doc("aa") }), null)).toBe(2);
    count.mockClear();
    expect(sum(asMap({ a: doc("aa"), b: doc("b") }), null)).toBe(3);
    expect(count.mock.calls).toEqual([["b"]]);
  });
});

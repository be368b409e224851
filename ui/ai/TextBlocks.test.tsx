import { describe, expect, it } from "vitest";
import { render } from "@testing-library/react";
import { TextBlocks, textSegments } from "./TextBlocks";

describe("text shown in blocks", () => {
  const long = Array.from({ length: 300 }, (_, i) => `w${i}`).join(" ");

  it.each([
    ["lines", "a\n\nb", false, ["a", "", "b"]],
    ["a long line when finished", long, false, [long]],
  ])("keeps %s", (_name, text, streaming, segments) => {
    expect(textSegments(text, streaming)).toEqual(segments);
  });

  it("cuts a long line after a space while streaming, losing no character", () => {
    const segments = textSegments(long, true);
    expect(segments.length).toBeGreaterThan(1);
    expect(segments.every((s) => s.length <= 800)).toBe(true);
    expect(segments.slice(0, -1).every((s) => s.endsWith(" "))).toBe(true);
    expect(segments.join("")).toBe(long);
  });

  it("renders markup as text, an empty line as a break", () => {
    const { container } = render(<TextBlocks text={"<b>x</b>\n\n&amp;"} />);
    expect(container.innerHTML).toBe("<div>&lt;b&gt;x&lt;/b&gt;</div><div><br></div><div>&amp;amp;</div>");
  });
});

import { describe, expect, it } from "vitest";
import { render } from "@testing-library/react";
import { linePieces, TextBlocks } from "./TextBlocks";

describe("text shown in blocks", () => {
  const long = Array.from({ length: 300 }, (_, i) => `w${i}`).join(" ");

  it("keeps a long line whole when finished, and cuts it after spaces while streaming, losing no character", () => {
    expect(linePieces(long, false)).toEqual([long]);
    const pieces = linePieces(long, true);
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.every((s) => s.length <= 800)).toBe(true);
    expect(pieces.slice(0, -1).every((s) => s.endsWith(" "))).toBe(true);
    expect(pieces.join("")).toBe(long);
  });

  it.each([
    ["finished", false],
    ["streaming", true],
  ])("draws each line as one block, a long one too, when %s", (_name, streaming) => {
    const { container } = render(<TextBlocks text={`a\n\n${long}`} streaming={streaming} />);
    expect([...container.children].map((block) => block.textContent)).toEqual(["a", "", long]);
  });

  it("renders markup as text, an empty line as a break", () => {
    const { container } = render(<TextBlocks text={"<b>x</b>\n\n&amp;"} />);
    expect(container.innerHTML).toBe("<div>&lt;b&gt;x&lt;/b&gt;</div><div><br></div><div>&amp;amp;</div>");
  });
});

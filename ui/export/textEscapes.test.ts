import { describe, expect, it } from "vitest";
import { escapeHtml, stripInvalidXmlChars, xmlEscape } from "./textEscapes";

describe("text escapes", () => {
  it.each([
    ["plain words", "plain words"],
    ["a < b & c > d", "a &lt; b &amp; c &gt; d"],
    ["&amp; stays escaped once more", "&amp;amp; stays escaped once more"],
    ['quotes " and \' stay', 'quotes " and \' stay'],
  ])("escapeHtml %j", (text, html) => expect(escapeHtml(text)).toBe(html));

  it("xmlEscape also escapes quotes", () => expect(xmlEscape(`<"'&>`)).toBe("&lt;&quot;&apos;&amp;&gt;"));

  it.each([
    ["plain text with tab\t, LF\n and CR\r", "plain text with tab\t, LF\n and CR\r"],
    ["bell\u0007 form feed\u000C nul\u0000 esc\u001B", "bell form feed nul esc"],
    ["emoji \u{1F600} kept", "emoji \u{1F600} kept"],
    ["lone high \uD83D and low \uDE00 go", "lone high  and low  go"],
    ["reversed pair \uDE00\uD83D goes", "reversed pair  goes"],
    ["non-characters \uFFFE\uFFFF go", "non-characters  go"],
    ["\u00E9\u2014\u00AD stay", "\u00E9\u2014\u00AD stay"],
  ])("stripInvalidXmlChars %j", (text, clean) => expect(stripInvalidXmlChars(text)).toBe(clean));
});

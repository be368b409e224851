import { describe, expect, it } from "vitest";
import { countWords, htmlToText } from "./plainText";

describe("htmlToText", () => {
  it.each([
    ["<p>one</p><p>two</p>", "one\ntwo"],
    ["<p></p>", ""],
    ["<ul><li><p>a</p></li><li><p>b</p></li></ul>", "a\n\n\nb".replace("\n\n\n", "\n\n")],
    ["<ul><li>a</li><li>b</li></ul>", "a\nb"],
    ["<p>&amp;lt;</p>", "&lt;"],
    ["<p>a&nbsp;b &lt;c&gt; &quot;d&quot; &#39;e&#39; &amp;</p>", "a b <c> \"d\" 'e' &"],
    ["<p>&#8212; &mdash; &AMP;</p>", "&#8212; &mdash; &AMP;"],
    ["<p>a</p><p></p><p></p><p>b</p>", "a\n\nb"],
    ["<table><tr><td>a</td><td>b</td></tr></table>", "ab"],
    ["<PRE>x</PRE><Tr class='r'>y<br/>z", "x\ny\nz"],
    ["a <b>bold</b> <a href='x'>link</a><img src=x>", "a bold link"],
    ["1 < 2", "1 < 2"],
    ["a<>b", "a<>b"],
    ["1 < 2 and <> gone", "1  gone"],
    ["x<<p>y>", "x"],
    ["<p>a\n \n\nb</p>", "a\n \n\nb"],
  ])("%j gives %j", (html, text) => {
    expect(htmlToText(html)).toBe(text);
  });

  it("stays linear on a page full of unclosed tags", () => {
    const hostile = "<p".repeat(200000);
    const started = performance.now();
    expect(htmlToText(hostile)).toBe(hostile);
    expect(performance.now() - started).toBeLessThan(2000);
  });
});

describe("countWords", () => {
  it.each([
    ["", 0],
    [" \t\n\u00A0\u2003\uFEFF ", 0],
    ["one", 1],
    ["a\u00A0b", 2],
    ["  a  b\u2028c ", 3],
  ])("%j has %d words", (text, words) => {
    expect(countWords(text)).toBe(words);
  });
});

import { describe, expect, it } from "vitest";
import { markdownToHtml } from "./markdown";
import { plainTextToHtml } from "./plainText";
import { rtfToText } from "./rtf";
import { sanitizeHtml } from "./sanitizeHtml";

describe("plainTextToHtml", () => {
  it.each([
    ["a\n\nb", "<p>a</p><p>b</p>"],
    ["a\nb", "<p>a<br>b</p>"],
    ["a\r\n\r\nb", "<p>a</p><p>b</p>"],
    ["a\n \nb", "<p>a<br> <br>b</p>"],
    ["\n\n\n", "<p></p>"],
    ["x < y & z", "<p>x &lt; y &amp; z</p>"],
  ])("%j", (text, html) => expect(plainTextToHtml(text)).toBe(html));
});

describe("markdownToHtml", () => {
  it.each([
    ["#### x", "<p>#### x</p>"],
    ["# x", "<h1>x</h1>"],
    ["### x #", "<h3>x #</h3>"],
    ["- a\n1. b", "<ul><li>a</li></ul><ol><li>b</li></ol>"],
    ["* a\n  - b", "<ul><li>a</li><li>b</li></ul>"],
    ["**bold** and *it*", "<p><strong>bold</strong> and <em>it</em></p>"],
    ["`a*b*` c", "<p><code>a<em>b</em></code> c</p>"],
    ["<b>", "<p>&lt;b&gt;</p>"],
    ["a\nb\n\nc", "<p>a<br>b</p><p>c</p>"],
    ["para\n- item\nafter", "<p>para</p><ul><li>item</li></ul><p>after</p>"],
    ["****", "<p>****</p>"],
    ["**a**b**", "<p><strong>a</strong>b**</p>"],
    ["", "<p></p>"],
  ])("%j", (md, html) => expect(markdownToHtml(md)).toBe(html));

  it("reads long lines of markers in linear time", () => {
    const hostile = ["*".repeat(200_000), "`".repeat(200_000), "**a".repeat(70_000), " ".repeat(200_000) + "x", "#".repeat(3) + " ".repeat(200_000)];
    const started = performance.now();
    for (const line of hostile) markdownToHtml(line);
    expect(performance.now() - started).toBeLessThan(2000);
  });
});

describe("sanitizeHtml", () => {
  it.each([
    ["<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"],
    ["<html><head><title>T</title></head></html>", "<p></p>"],
    ['<p onclick="x()" style="color:red" class="c">a</p>', "<p>a</p>"],
    ['<a href="javascript:alert(1)">x</a>', "<a>x</a>"],
    ['<a href=" JaVaScRiPt:alert(1)">x</a>', "<a>x</a>"],
    ['<a href="https://example.com/?a=1&b=2" target="_blank">x</a>', '<a href="https://example.com/?a=1&amp;b=2">x</a>'],
    ['<a href="mailto:a@b.c">m</a>', '<a href="mailto:a@b.c">m</a>'],
    ['<img src="https://tracker/x.png">', ""],
    ['<img src="data:image/png;base64,AAAA" onerror="x()">', '<img src="data:image/png;base64,AAAA">'],
    ["<iframe src=x>in</iframe><object>o</object><embed><form><input>f</form><base href=x><p>k</p>", "<p>k</p>"],
    ["<div><span>kept</span></div>", "kept"],
    ["<p>a<!-- c --></p>", "<p>a</p>"],
    ['<svg><script>x</script></svg><math><mi>m</mi></math>t', "t"],
    ['<table><tr><td colspan="2" onmouseover="x">c</td></tr></table>', '<table><tbody><tr><td colspan="2">c</td></tr></tbody></table>'],
    ["<p>&lt;script&gt;</p>", "<p>&lt;script&gt;</p>"],
  ])("%j", (html, clean) => expect(sanitizeHtml(html)).toBe(clean === "" ? "<p></p>" : clean));

  it("cleans deeply nested markup without running out of stack", () => {
    const deep = "<div>".repeat(3000) + "x" + "</div>".repeat(3000);
    expect(sanitizeHtml(deep)).toBe("x");
  });
});

describe("rtfToText", () => {
  it.each([
    ["the example page", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b Bold\\b0\\par Next\\par}", "Bold\nNext"],
    ["escaped braces", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"],
    ["unicode with fallback", "{\\rtf1 \\u8364? \\'e9}", "€ é"],
    ["Windows-1252 quotes and dashes", "{\\rtf1 \\'93q\\'94 \\'96 \\'97 \\'85}", "\u201Cq\u201D \u2013 \u2014 \u2026"],
    ["\\uc2 skips two fallbacks", "{\\rtf1\\uc2 \\u8212\\'97\\'97x}", "\u2014x"],
    ["\\uc0 skips none", "{\\rtf1\\uc0 \\u8212 x}", "\u2014x"],
    ["\\uc is scoped to its group", "{\\rtf1 {\\uc2 \\u233 ab}\\u233 ?c}", "ééc"],
    ["negative \\u", "{\\rtf1 \\u-10179?\\u-8704?}", "\u{1F600}"],
    ["source line breaks are not text", "{\\rtf1 a long sen\ntence wraps\r\nhere\\par next}", "a long sentence wrapshere\nnext"],
    ["backslash before a source break is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"],
    ["\\par\\pard makes a paragraph break", "{\\rtf1 a\\par\\pard b}", "a\n\nb"],
    ["\\line", "{\\rtf1 a\\line b}", "a\nb"],
    ["\\tab", "{\\rtf1 a\\tab b}", "a\tb"],
    ["ignorable destination at depth", "{\\rtf1 {\\*\\generator Writer;}{{{\\*\\x {deep {deeper}}}}}keep}", "keep"],
    ["header groups with deep nesting", "{\\rtf1{\\stylesheet{\\s0{\\*\\a b}Normal;}}{\\info{\\title T}}Body}", "Body"],
    ["\\bin data is skipped", "{\\rtf1 a{\\*\\pict\\bin4 }}{x}b}", "ab"],
    ["\\bin outside a skipped group", "{\\rtf1 a\\bin3 {}\\b}", "ab"],
    ["unknown control symbol stays", "{\\rtf1 a\\~b}", "a\\~b"],
    ["blank lines collapse", "{\\rtf1 a\\par\\par\\par\\par b}", "a\n\nb"],
    ["table cells and rows", "{\\rtf1\\trowd\\cellx1\\cellx2\\cellx3\\pard\\intbl Name\\cell Age\\cell Town\\cell\\row\\pard\\intbl Ann\\cell 42\\cell Rye\\cell\\row\\pard After\\par}", "Name\tAge\tTown\n\nAnn\t42\tRye\n\nAfter"],
    ["a paragraph reset in every cell", "{\\rtf1\\pard\\intbl{a}\\cell\\pard\\plain\\intbl{b}\\cell\\row\\pard c\\par}", "a\tb\n\nc"],
    ["nested table", "{\\rtf1\\pard\\intbl x\\cell\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}{\\nonesttables\\par in1 in2}y\\cell\\row}", "x\tin1\tin2\ny"],
    ["a footnote stays out of its sentence", "{\\rtf1 A note{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.} goes on.\\par}", "A note goes on."],
    ["headers and footers are not body text", "{\\rtf1{\\header\\pard Title\\par}{\\footerr\\pard 2\\par}Body\\par}", "Body"],
    ["a list marker is a word of its own", "{\\rtf1\\pard{\\listtext\\'95}First\\par\\pard{\\listtext 2.}Second\\par}", "\u2022 First\n\n2. Second"],
    ["a list marker with a paragraph reset, a symbol-font bullet and a tab", "{\\rtf1\\pard{\\listtext\\pard\\plain  \\u61589\\'3f\\tab}Item\\par}", "\u2022\tItem"],
    ["the blank ending \\u is no fallback", "{\\rtf1{\\pntext\\uc1\\u8226 ?}Word}", "\u2022 Word"],
  ])("%s", (_name, rtf, text) => expect(rtfToText(rtf)).toBe(text));

  it("reads 100,000 nested groups in one pass", () => {
    const rtf = "{\\rtf1 " + "{".repeat(100_000) + "deep" + "}".repeat(100_000) + " end}";
    const started = performance.now();
    expect(rtfToText(rtf)).toBe("deep end");
    expect(performance.now() - started).toBeLessThan(2000);
  });

  it("survives unbalanced braces and truncated escapes", () => {
    expect(rtfToText("{\\rtf1 a}}}}b\\'")).toBe("ab\\'");
    expect(rtfToText("{\\rtf1 {{{ open")).toBe("open");
  });
});

import { describe, expect, it } from "vitest";
import { buildCharacterMessages, buildSceneMessages, characterFromReply, sceneFromReply } from "./generatorPrompts";
import { proseToHtml, replyToHtml } from "./replyHtml";
import { extractJsonFromReply } from "./replyJson";

describe("a reply entering the page", () => {
  it.each([
    ["a blank line between lines", "one\n\ntwo\nthree", "<p>one</p><p>two<br>three</p>"],
    ["markup and the three signs as literal text", "<b>bold</b> & <img src=x onerror=alert(1)>", "<p>&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src=x onerror=alert(1)&gt;</p>"],
    ["a reply that starts with a blank line", "\n\nHi", "<p></p><p>Hi</p>"],
    ["three line feeds as one paragraph break", "a\n\n\nb", "<p>a</p><p>b</p>"],
  ])("keeps %s", (_name, reply, html) => {
    expect(replyToHtml(reply)).toBe(html);
  });

  it("turns generated prose into trimmed escaped paragraphs", () => {
    expect(proseToHtml("  First line\r\nsecond <i>\r\n\r\n   \n\nThird & last  ")).toBe("<p>First line<br>second &lt;i&gt;</p><p>Third &amp; last</p>");
    expect(proseToHtml("one\n   \ntwo")).toBe("<p>one<br>   <br>two</p>");
  });
});

describe("the JSON inside a reply", () => {
  it.each([
    ["a fenced block naming its language", '```json\n{"a":1}\n```', { a: 1 }],
    ["prose around the object", 'Here you go: {"a":"x"} Enjoy!', { a: "x" }],
    ["fences inside a value", '{"a":"1```2```"}', { a: "12" }],
  ])("reads %s", (_name, reply, expected) => {
    expect(extractJsonFromReply(reply)).toEqual(expected);
  });

  it.each(["", "no braces here", "} before {"])("fails on %j with the no-JSON message", (reply) => {
    expect(() => extractJsonFromReply(reply)).toThrow("The AI reply contained no JSON");
  });

  it("fails with the JSON reader's error for two separate objects", () => {
    expect(() => extractJsonFromReply('{"a":1} and {"b":2}')).toThrow(SyntaxError);
  });
});

describe("the generators' requests and replies", () => {
  it.each([
    [
      "a character for a story with a cast",
      buildCharacterMessages("book", "## One\nText", "- Ana"),
      'You are the writing assistant inside Quillary. The user is writing a novel/story. Invent ONE new character that fits this story and is clearly distinct from the existing cast. Reply with ONLY a JSON object, no commentary: {"name":"","role":"","appearance":"","personality":"","voice":"","motivation":"","notes":""}. Each value is 1-2 vivid sentences (name is just the name).',
      "Story so far:\n## One\nText\n\nExisting cast (do not duplicate):\n- Ana",
    ],
    [
      "a character for an empty project",
      buildCharacterMessages("essay", "", ""),
      'You are the writing assistant inside Quillary. The user is writing an academic essay. Invent ONE new character that fits this story and is clearly distinct from the existing cast. Reply with ONLY a JSON object, no commentary: {"name":"","role":"","appearance":"","personality":"","voice":"","motivation":"","notes":""}. Each value is 1-2 vivid sentences (name is just the name).',
      "There is no story text yet \u2014 invent someone compelling.\n\nNo existing characters.",
    ],
    [
      "a scene with a cast",
      buildSceneMessages("journal", "## Day\nRain", "- Ana"),
      'You are the writing assistant inside Quillary. The user is writing a personal journal entry. Write the NEXT scene of this story: 300-600 words of polished prose that advances the plot and stays true to every character. Reply with ONLY a JSON object, no commentary: {"title":"Scene title","prose":"the scene text, paragraphs separated by blank lines"}.',
      "Story so far:\n## Day\nRain\n\nCharacter bible (stay true to these):\n- Ana",
    ],
    [
      "a scene for an empty project",
      buildSceneMessages("book", "", ""),
      'You are the writing assistant inside Quillary. The user is writing a novel/story. Write the NEXT scene of this story: 300-600 words of polished prose that advances the plot and stays true to every character. Reply with ONLY a JSON object, no commentary: {"title":"Scene title","prose":"the scene text, paragraphs separated by blank lines"}.',
      "There is no story text yet \u2014 write an opening scene.",
    ],
  ])("asks for %s", (_name, messages, system, user) => {
    expect(messages).toEqual([
      { role: "system", content: system },
      { role: "user", content: user },
    ]);
  });

  it("reads a character: text members trimmed, others empty, a fresh id", () => {
    const character = characterFromReply('```json\n{"id":"theirs","name":" Ivo ","role":5,"voice":null,"notes":["x"],"appearance":" tall "}\n```');
    expect(character).toMatchObject({ name: "Ivo", role: "", voice: "", notes: "", appearance: "tall", personality: "", motivation: "" });
    expect(character.id).not.toBe("theirs");
  });

  it.each(['{"role":"x"}', '{"name":"   "}'])("refuses a character without a name: %s", (reply) => {
    expect(() => characterFromReply(reply)).toThrow("The AI reply was missing a character name");
  });

  it("reads a scene with a default title and escaped paragraphs", () => {
    expect(sceneFromReply('{"title":"  ","prose":"A <b>\\n\\nB & C"}')).toEqual({ title: "New Scene", html: "<p>A &lt;b&gt;</p><p>B &amp; C</p>" });
    expect(sceneFromReply('{"title":" Dawn ","prose":"x"}').title).toBe("Dawn");
    expect(() => sceneFromReply('{"title":"T","prose":" \\n "}')).toThrow("The AI reply was missing scene text");
  });
});

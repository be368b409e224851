import { describe, expect, it } from "vitest";
import type { AIContext } from "./aiContext";
import { buildChatMessages } from "./chatMessages";
import { buildIdeaMessages } from "./ideaMessages";
import { AI_TOOL_PROMPTS, MODE_CONTEXT } from "./promptTexts";

const OPENING = "You are the writing assistant inside Quillary. ";
const pageContext = (text: string): AIContext => ({ text, isSheet: false, fromSelection: false });

describe("chat request messages", () => {
  it.each([
    [
      "an empty page",
      { mode: "writer" },
      pageContext(""),
      "",
      `${OPENING}The user is writing a general document. Answer the author's requests about their document below. Be concrete; no preamble.\n\nCurrent document:\n(empty)`,
    ],
    [
      "a selection in a book with a bible and scene notes",
      { mode: "book", sceneNotes: "  Rain all day. \n" },
      { text: "She ran.", isSheet: false, fromSelection: true },
      "- Mara \u2014 role: lead",
      `${OPENING}The user is writing a novel/story. Answer the author's requests about their document below. Be concrete; no preamble.\n\nCharacter bible \u2014 keep everyone consistent with these profiles (behavior, voice, motivation):\n- Mara \u2014 role: lead\n\nCurrent selected passage:\nShe ran.\n\nAuthor's scene notes:\nRain all day.`,
    ],
    [
      "a sheet",
      { mode: "document", sceneNotes: "   " },
      { text: "a,=SUM(B2:B4)", isSheet: true, fromSelection: false },
      "",
      `${OPENING}The user is writing a document for export. Answer the author's requests about their spreadsheet, shown as CSV below. Be concrete; no preamble. Cells beginning with = are live formulas. When you return an updated spreadsheet, return plain CSV only (no code fence, no commentary around it); you may use =FORMULA() cells (SUM, AVERAGE, MIN, MAX, COUNT, IF, ROUND, CONCAT\u2026) and they will stay live.\n\nCurrent spreadsheet, shown as CSV:\na,=SUM(B2:B4)`,
    ],
    [
      "the whole project",
      { mode: "essay" },
      { text: "## One\nText", isSheet: false, fromSelection: false, wholeProject: true },
      "",
      `${OPENING}The user is writing an academic essay. Answer the author's requests about their whole project (every document, in order) below. Be concrete; no preamble.\n\nCurrent whole project (every document, in order):\n## One\nText`,
    ],
  ] as const)("system message for %s", (_name, options, context, bible, expected) => {
    const [system] = buildChatMessages({ ...options }, context, [], bible);
    expect(system).toEqual({ role: "system", content: expected });
  });

  it.each([
    ["a typed instruction alone", { input: "  Shorter please  " }, "Shorter please"],
    ["a tool alone", { toolId: "rewrite", toolLabel: "Rewrite", input: "   " }, AI_TOOL_PROMPTS.rewrite],
    [
      "a typed instruction with Fix Pacing",
      { input: " Keep the ending ", toolId: "fixPacing", toolLabel: "Fix Pacing" },
      `Keep the ending\n\n(Apply this using the "Fix Pacing" tool: ${AI_TOOL_PROMPTS.fixPacing})`,
    ],
    ["nothing", {}, ""],
  ] as const)("user message for %s", (_name, options, expected) => {
    const messages = buildChatMessages({ mode: "book", ...options }, pageContext("x"), []);
    expect(messages.at(-1)).toEqual({ role: "user", content: expected });
  });

  it("cuts the context at 12,000 characters and marks the cut", () => {
    const body = (text: string) => buildChatMessages({ mode: "book" }, pageContext(text), [])[0].content.split("Current document:\n")[1];
    expect(body("a".repeat(12_000))).toBe("a".repeat(12_000));
    expect(body("a".repeat(12_001))).toBe("a".repeat(12_000) + "\n\u2026(truncated)");
  });

  it("carries the last ten earlier messages between the system and the user message", () => {
    const history = Array.from({ length: 13 }, (_, i) => ({ role: i % 2 ? ("assistant" as const) : ("user" as const), content: `m${i}` }));
    const messages = buildChatMessages({ mode: "book", input: "next" }, pageContext("x"), history);
    expect(messages.map((m) => m.content).slice(1)).toEqual(["m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12", "next"]);
    expect(messages[1].role).toBe("assistant");
  });

  it("holds the instructions with their em dashes and the five mode sentences", () => {
    expect(Object.keys(AI_TOOL_PROMPTS)).toHaveLength(11);
    expect(AI_TOOL_PROMPTS.deepenEmotion).toContain("resonance \u2014 interiority, sensory detail, subtext \u2014 without");
    expect(AI_TOOL_PROMPTS.proofread).toContain("capitalization only \u2014 do not change");
    expect(MODE_CONTEXT).toEqual({
      book: "The user is writing a novel/story.",
      writer: "The user is writing a general document.",
      essay: "The user is writing an academic essay.",
      journal: "The user is writing a personal journal entry.",
      document: "The user is writing a document for export.",
    });
  });
});

describe("idea request messages", () => {
  it.each([
    [
      "an empty page without notes or cast",
      [" \n ", "book", "  ", ""],
      "You are an expert writing assistant inside Quillary. The user is writing a novel/story. Respond with a single concise, concrete suggestion (1-2 sentences) for what could happen or be written next. No preamble.",
      "The page is currently empty \u2014 suggest an opening.\n\nSuggest what comes next.",
    ],
    [
      "a passage with notes and a cast",
      ["  She waited.\n", "journal", " Be kind ", "- Ana"],
      "You are an expert writing assistant inside Quillary. The user is writing a personal journal entry. Respond with a single concise, concrete suggestion (1-2 sentences) for what could happen or be written next. No preamble.\n\nCharacter bible (stay true to these):\n- Ana",
      "Here is the current passage:\n  She waited.\n\n\nAuthor's notes:\nBe kind\n\nSuggest what comes next.",
    ],
  ] as const)("for %s", (_name, [passage, mode, notes, bible], system, user) => {
    expect(buildIdeaMessages(passage, mode, notes, bible)).toEqual([
      { role: "system", content: system },
      { role: "user", content: user },
    ]);
  });
});

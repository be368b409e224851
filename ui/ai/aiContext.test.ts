import { afterEach, describe, expect, it } from "vitest";
import { useEditorInstanceStore } from "../editor/editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { createTestEditor } from "../editor/testEditor";
import type { DocumentMap } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { serializeSheet } from "../sheets/sheetContent";
import { serializeCharacters, createCharacter } from "../story/characters";
import { serializeCitations, createCitation } from "../story/citations";
import { documentPlainText } from "../editor/documentText";
import { buildCharacterBible, getAIContext, getProjectCharacterBible, projectText } from "./aiContext";

const character = (fields: Partial<Record<string, string>>) => ({ ...createCharacter(), ...fields });
const castJson = serializeCharacters([character({ name: "Mara", role: " lead ", motivation: "home" }), character({ name: "  " })]);
const sourcesJson = serializeCitations([{ ...createCitation(), author: "Lee", year: "2020", title: "Tides" }]);

afterEach(() => {
  useEditorInstanceStore.getState().editor?.destroy();
  useEditorInstanceStore.setState(useEditorInstanceStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useProjectStore.setState(useProjectStore.getInitialState(), true);
});

describe("the context of a page request", () => {
  it("is the selection, blocks a line feed apart, breaks adding nothing", () => {
    const editor = createTestEditor("<p>One<br>two</p><p>Three</p><p>Four</p>");
    useEditorInstanceStore.setState({ editor });
    useEditorStore.setState({ content: "<p>the whole page</p>" });
    editor.commands.setTextSelection({ from: 1, to: editor.state.doc.content.size - 1 });
    expect(getAIContext()).toEqual({ text: "Onetwo\nThree\nFour", isSheet: false, fromSelection: true });
  });

  it.each([
    ["a text page", "<p>Hello &amp; <b>bye</b></p>", { text: "Hello & bye", isSheet: false }],
    [
      "a sheet, as CSV of its stored cells",
      serializeSheet([["=SUM(B2:B4)", 'say "hi", ok'], ["line\nbreak", "x"]]),
      { text: '=SUM(B2:B4),"say ""hi"", ok"\r\n"line\nbreak",x', isSheet: true },
    ],
    ["a character list, as its bible", castJson, { text: "- Mara \u2014 role: lead; wants: home", isSheet: false }],
    ["a citation list, as its references", sourcesJson, { text: "Lee (2020). Tides.", isSheet: false }],
  ])("without a selection is the open page: %s", (_name, content, expected) => {
    useEditorInstanceStore.setState({ editor: createTestEditor("<p>ignored</p>") });
    useEditorStore.setState({ content });
    expect(getAIContext()).toEqual({ ...expected, fromSelection: false });
  });
});

describe("the whole-project text", () => {
  const docs = (entries: [string, string, string?][]): DocumentMap =>
    new Map(
      entries.map(([title, content, kind], i) => [`n${i}`, { title, content, notes: "", ...(kind ? { kind: kind as "sheet" } : {}) }]),
    );

  it("joins the pages with text in map order, leaving out sheets, character lists and blank pages", () => {
    const text = projectText(
      docs([
        ["One", "<p>First</p><p>page</p>"],
        ["Grid", serializeSheet([["1"]])],
        ["Marked sheet", "<p>not really</p>", "sheet"],
        ["Cast", castJson],
        ["Empty", "<p>  </p>"],
        ["Sources", sourcesJson],
      ]),
    );
    expect(text).toBe("## One\nFirst\npage\n\n## Sources\nLee (2020). Tides.");
  });

  it("is cut at 6,000 characters, possibly inside a heading, and marked", () => {
    const exact = projectText(docs([["T", `<p>${"a".repeat(6_000 - 5)}</p>`]]));
    expect(exact).toHaveLength(6_000);
    expect(exact.endsWith("a")).toBe(true);
    const long = projectText(docs([["T", `<p>${"a".repeat(5_989)}</p>`], ["Second", "<p>b</p>"]]));
    expect(long).toBe(`## T\n${"a".repeat(5_989)}\n\n## S\n\u2026(truncated)`);
  });
});

describe("the character bible", () => {
  it("gives one line per named character, fields trimmed in their fixed order", () => {
    const bible = buildCharacterBible([
      character({ name: " Ana ", notes: "n", appearance: "tall", voice: "low", personality: "warm", role: "hero", motivation: "m" }),
      character({ name: "Bo" }),
      character({ name: " ", role: "ignored" }),
    ]);
    expect(bible).toBe("- Ana \u2014 role: hero; personality: warm; voice: low; wants: m; looks: tall; notes: n\n- Bo");
  });

  it.each([
    [2_500, false],
    [2_501, true],
  ])("of %i characters is marked with \u2026 only when cut", (length, cut) => {
    const bible = buildCharacterBible([character({ name: "x".repeat(length - 2) })]);
    expect(bible.length).toBe(cut ? 2_501 : 2_500);
    expect(bible.endsWith("\u2026")).toBe(cut);
  });

  it("gathers every character list of the project, by kind or by content", () => {
    useProjectStore.setState({
      documents: new Map([
        ["a", { title: "Cast", content: castJson, notes: "" }],
        ["b", { title: "More", content: serializeCharacters([character({ name: "Zed" })]), notes: "", kind: "characters" as const }],
      ]),
    });
    expect(getProjectCharacterBible()).toBe("- Mara \u2014 role: lead; wants: home\n- Zed");
  });
});

describe("copying a list page", () => {
  it.each([
    ["a character list", castJson, "- Mara \u2014 role: lead; wants: home"],
    ["a citation list", sourcesJson, "Lee (2020). Tides."],
  ])("copies %s as text, not JSON", (_name, content, expected) => {
    expect(documentPlainText(content)).toBe(expected);
  });
});

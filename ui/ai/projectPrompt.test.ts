import { describe, expect, it } from "vitest";
import { attachmentName, buildProjectMessages, pathExtension, PROJECT_SYSTEM_TEXT, validateProjectReply, type Attachment } from "./projectPrompt";

const text = (name: string, length: number): Attachment => ({ name, kind: "text", extract: "x".repeat(length), content: "" });

describe("the Create with AI request", () => {
  it("sends the description alone without attachments", () => {
    expect(buildProjectMessages("  a lighthouse mystery \n", [])).toEqual([
      { role: "system", content: PROJECT_SYSTEM_TEXT },
      { role: "user", content: "Request: a lighthouse mystery" },
    ]);
  });

  it("spends 14,000 characters of extracts over the attachments, listing the rest as empty", () => {
    const [, user] = buildProjectMessages("d", [text("a.txt", 4_000), text("b.txt", 4_000), text("c.txt", 4_000), text("d.txt", 4_000), { name: "e.csv", kind: "sheet", extract: "1,2", content: "" }]);
    const blocks = user.content.split("\n\nAttached source material:\n")[1].split("\n\n");
    expect(blocks.map((b) => b.split("\n")[0])).toEqual(["### a.txt (document)", "### b.txt (document)", "### c.txt (document)", "### d.txt (document)", "### e.csv (spreadsheet, CSV)"]);
    expect(blocks.map((b) => b.split("\n")[1].length)).toEqual([4_000, 4_000, 4_000, 2_000, "(empty)".length]);
    expect(blocks[4]).toBe("### e.csv (spreadsheet, CSV)\n(empty)");
  });

  it("holds the system text with its example object", () => {
    expect(PROJECT_SYSTEM_TEXT).toContain('no commentary: {"name":"Project name","mode":"book|writer|essay|journal|document","documents":[{"title":"...","kind":"text","content":"..."},{"title":"...","kind":"sheet","content":"..."}]}. Rules:');
    expect(PROJECT_SYSTEM_TEXT.endsWith("(SUM, AVERAGE, IF\u2026) and they stay live. Pick the mode that best fits the request.")).toBe(true);
  });

  it.each([
    ["C:\\Users\\me\\notes.TXT", "notes.TXT", "txt"],
    ["/home/me/data.tar.XLSX", "data.tar.XLSX", "xlsx"],
    ["/home/me/README", "README", "readme"],
  ])("names %s and reads its extension", (path, name, extension) => {
    expect([attachmentName(path), pathExtension(path)]).toEqual([name, extension]);
  });
});

describe("the Create with AI reply", () => {
  it("applies the defaults to a wrong or missing name, mode, title and kind", () => {
    const reply = JSON.stringify({ name: "  ", mode: "novel", documents: [{ content: "Body" }, { title: " Grid ", kind: "Sheet", content: "a,b" }] });
    expect(validateProjectReply(reply)).toEqual({
      name: "Generated Project",
      mode: "document",
      documents: [
        { title: "Untitled", kind: "text", content: "Body" },
        { title: "Grid", kind: "text", content: "a,b" },
      ],
    });
  });

  it("drops blank and non-object documents before keeping the first eight", () => {
    const docs = Array.from({ length: 10 }, (_, i) => (i < 3 ? (i === 0 ? "text" : { title: "b", content: "  " }) : { title: `d${i}`, content: "c", kind: "sheet" }));
    expect(validateProjectReply(JSON.stringify({ name: "N", mode: "book", documents: docs })).documents.map((d) => d.title)).toEqual(["d3", "d4", "d5", "d6", "d7", "d8", "d9"]);
    const many = Array.from({ length: 10 }, (_, i) => ({ title: `d${i}`, content: "c" }));
    expect(validateProjectReply(JSON.stringify({ documents: many })).documents).toHaveLength(8);
  });

  it.each(['{"name":"N"}', '{"documents":[{"content":" "}]}', '{"documents":"x"}'])("fails without a document that has content: %s", (reply) => {
    expect(() => validateProjectReply(reply)).toThrow("The AI reply contained no documents");
  });
});

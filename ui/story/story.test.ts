import { describe, expect, it } from "vitest";
import {
  charactersToText,
  createCharacter,
  getNamedCharacters,
  isCharactersContent,
  parseCharacters,
  serializeCharacters,
  type Character,
} from "./characters";
import {
  citationsToText,
  createCitation,
  formatApa,
  formatMla,
  isCitationsContent,
  parseCitations,
  serializeCitations,
  type Citation,
} from "./citations";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe("character lists", () => {
  it.each([
    ['{"type":"characters"}', true],
    [' \n\t{"type":"characters","characters":{}}', true],
    ['\u00A0{"type":"characters","characters":[]}', false],
    ['{"type":"characters","characters":[]} x', false],
    ['{"type":"sheet","characters":[{"name":"A"}]}', false],
    ['[{"type":"characters"}]', false],
    ["<p>Ann</p>", false],
  ])("%j is a list: %s, and reads as an empty list", (content, isList) => {
    expect(isCharactersContent(content)).toBe(isList);
    expect(parseCharacters(content)).toEqual([]);
  });

  it("lays stored members over a blank character and writes them back in order", () => {
    const stored = '{"type":"characters","extra":1,"characters":[{"mood":"calm","name":"Ann","__proto__":{"x":1}},7]}';
    const [ann, blank] = parseCharacters(stored);
    expect(ann.id).toMatch(UUID);
    expect(ann).toMatchObject({ name: "Ann", role: "", notes: "", mood: "calm" });
    expect(Object.getPrototypeOf(ann)).toBe(Object.prototype);
    expect(blank.name).toBe("");
    const written = serializeCharacters([ann]);
    expect(written).toBe(
      `{"type":"characters","characters":[{"id":"${ann.id}","name":"Ann","role":"","appearance":"","personality":"","voice":"","motivation":"","notes":"","mood":"calm","__proto__":{"x":1}}]}`,
    );
    expect(parseCharacters(written)[0].id).toBe(ann.id);
    expect(serializeCharacters([])).toBe('{"type":"characters","characters":[]}');
  });

  it("flattens characters to text and finds named ones", () => {
    const a: Character = { ...createCharacter(), name: "Ann", role: "pilot" };
    const b: Character = { ...createCharacter(), name: "Bo", notes: "tall" };
    expect(charactersToText([a, createCharacter(), b])).toBe("Ann\npilot\n\nBo\ntall");
    expect(charactersToText([createCharacter()])).toBe("");
    const spaced: Character = { ...createCharacter(), name: " Cy " };
    const documents = {
      p1: { title: "Cast", content: serializeCharacters([a, { ...createCharacter(), name: "  " }]), notes: "", kind: "characters" as const },
      p2: { title: "Text", content: "<p>Bo</p>", notes: "" },
      p3: { title: "Untagged", content: serializeCharacters([spaced]), notes: "" },
      p4: { title: "Broken", content: "{", notes: "", kind: "characters" as const },
    };
    expect(getNamedCharacters(new Map(Object.entries(documents))).map((c) => c.name)).toEqual(["Ann", " Cy "]);
  });
});

describe("citation lists", () => {
  it.each([
    ['\n {"type":"citations","citations":[]}', true],
    ['{"type":"Citations","citations":[]}', false],
    ['{"type":"sheet"}', false],
    ["{ not json", false],
    ["<p>x</p>", false],
  ])("%j is a list: %s", (content, isList) => {
    expect(isCitationsContent(content)).toBe(isList);
  });

  it("reads, keeps extra members and writes the exact stored text", () => {
    const [c] = parseCitations('{"type":"citations","citations":[{"author":"Eco","doi":"10.1/x"}]}');
    expect(c.id).toMatch(UUID);
    expect(serializeCitations([c])).toBe(
      `{"type":"citations","citations":[{"id":"${c.id}","author":"Eco","title":"","year":"","publisher":"","url":"","accessed":"","doi":"10.1/x"}]}`,
    );
    expect(parseCitations('{"type":"citations"}')).toEqual([]);
    expect(serializeCitations([])).toBe('{"type":"citations","citations":[]}');
  });

  it("flattens citations to text", () => {
    const c: Citation = { ...createCitation(), author: "Eco", year: "1980", accessed: " " };
    expect(citationsToText([createCitation(), c])).toBe("Eco\n1980\n ");
    expect(citationsToText([createCitation()])).toBe("");
  });

  const cite = (fields: Partial<Citation>): Citation => ({ ...createCitation(), ...fields });
  it.each([
    [{ url: " https://x.org " }, "https://x.org", "https://x.org."],
    [{ year: "2001" }, "(2001).", "2001."],
    [{ author: "Eco", title: "The Name" }, "Eco. The Name.", 'Eco. "The Name."'],
    [{ author: "Smith, J.", year: "2020", title: "Why?", publisher: "Press" }, "Smith, J. (2020). Why?. Press.", 'Smith, J.. "Why?." Press, 2020.'],
    [{ author: "Smith, J." }, "Smith, J..", "Smith, J.."],
    [{ publisher: "Site", url: "u" }, "Site. u", "Site, u."],
    [{ author: "  ", title: "\n" }, "", ""],
    [{}, "", ""],
  ])("%j gives APA %j and MLA %j", (fields, apa, mla) => {
    expect(formatApa(cite(fields))).toBe(apa);
    expect(formatMla(cite(fields))).toBe(mla);
  });
});

// The readable text form of character and citation lists: what the AI is shown and what "Copy" writes.
import type { Character } from "./characters";
import { formatApa, type Citation } from "./citations";

const PROFILE_PARTS: readonly [keyof Character & string, string][] = [
  ["role", "role: "],
  ["personality", "personality: "],
  ["voice", "voice: "],
  ["motivation", "wants: "],
  ["appearance", "looks: "],
  ["notes", "notes: "],
];

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** One line per character with a name: "- Name — role: …; voice: …"; unnamed characters are left out. */
export function characterProfileLines(characters: readonly Character[]): string[] {
  const lines: string[] = [];
  for (const character of characters) {
    const name = text(character.name).trim();
    if (name === "") continue;
    const parts = PROFILE_PARTS.flatMap(([key, label]) => {
      const value = text(character[key]).trim();
      return value === "" ? [] : [label + value];
    });
    lines.push(parts.length > 0 ? `- ${name} \u2014 ${parts.join("; ")}` : `- ${name}`);
  }
  return lines;
}

/** The list's characters as profile lines joined by line feeds. */
export function characterListText(characters: readonly Character[]): string {
  return characterProfileLines(characters).join("\n");
}

/** The list as references, one APA line per citation that has anything to show. */
export function citationListText(citations: readonly Citation[]): string {
  return citations
    .map(formatApa)
    .filter((line) => line !== "")
    .join("\n");
}

// Citation lists: the stored form of a sources page, its plain text and the
// APA and MLA reference texts.
import { newId } from "../common/ids";
import { entriesToText, isTaggedContent, memberText, ordered, overlay, readTaggedList } from "./jsonRecords";

export interface Citation {
  id: string;
  author: string;
  title: string;
  year: string;
  publisher: string;
  url: string;
  accessed: string;
  /** Other members a stored citation held; kept through reading and writing. */
  [extra: string]: unknown;
}

export interface CitationsContent {
  type: "citations";
  citations: Citation[];
}

const CITATION_KEYS = ["id", "author", "title", "year", "publisher", "url", "accessed"] as const;
const CITATION_TEXT_KEYS = CITATION_KEYS.slice(1);

export interface CitationField {
  key: "title" | "year" | "publisher" | "url";
  label: string;
  placeholder: string;
}

/** The input rows of a citation card below the author. */
export const CITATION_FIELDS: readonly CitationField[] = [
  { key: "title", label: "Title", placeholder: "article, chapter, or book title" },
  { key: "year", label: "Year", placeholder: "2024" },
  { key: "publisher", label: "Publisher", placeholder: "journal, site, or publisher" },
  { key: "url", label: "URL", placeholder: "https://…" },
];

/** A blank citation with a new random id. */
export function createCitation(): Citation {
  return { id: newId(), author: "", title: "", year: "", publisher: "", url: "", accessed: "" };
}

/** True when the text, after leading white space, is a JSON object whose `type` is "citations". */
export function isCitationsContent(content: string): boolean {
  return isTaggedContent(content, "citations");
}

/** The citations of a stored list; any other text gives an empty list. Never throws. */
export function parseCitations(content: string): Citation[] {
  const list = readTaggedList(content, "citations", "citations");
  return list ? list.map((element) => overlay(createCitation(), element, "id")) : [];
}

/** The stored text: compact JSON, `type` first, each citation's members in their fixed order. */
export function serializeCitations(citations: readonly Citation[]): string {
  return JSON.stringify({ type: "citations", citations: citations.map((c) => ordered(c, CITATION_KEYS)) });
}

/** The plain text of a list, for word counts. */
export function citationsToText(citations: readonly Citation[]): string {
  return entriesToText(citations, CITATION_TEXT_KEYS);
}

function trimmed(citation: Citation) {
  return {
    author: memberText(citation.author).trim(),
    title: memberText(citation.title).trim(),
    year: memberText(citation.year).trim(),
    publisher: memberText(citation.publisher).trim(),
    url: memberText(citation.url).trim(),
  };
}

/** The APA reference of one citation, plain text; "" when it has nothing to show. */
export function formatApa(citation: Citation): string {
  const { author, title, year, publisher, url } = trimmed(citation);
  const pieces: string[] = [];
  if (author && year) pieces.push(`${author} (${year}).`);
  else if (author) pieces.push(`${author}.`);
  else if (year) pieces.push(`(${year}).`);
  if (title) pieces.push(`${title}.`);
  if (publisher) pieces.push(`${publisher}.`);
  if (url) pieces.push(url);
  return pieces.join(" ");
}

/** The MLA reference of one citation, plain text; "" when it has nothing to show. */
export function formatMla(citation: Citation): string {
  const { author, title, year, publisher, url } = trimmed(citation);
  const pieces: string[] = [];
  if (author) pieces.push(`${author}.`);
  if (title) pieces.push(`"${title}."`);
  const tail = [publisher, year, url].filter((text) => text !== "");
  if (tail.length > 0) pieces.push(`${tail.join(", ")}.`);
  return pieces.join(" ");
}

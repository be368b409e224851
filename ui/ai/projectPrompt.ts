// "Create with AI": the request that asks for a whole project and the validation of its reply.
import type { WritingModeId } from "../common/model";
import { isWritingModeId } from "../common/model";
import type { RequestMessage } from "./chatTypes";
import { extractJsonFromReply, isRecord } from "./replyJson";

export const ATTACHMENT_EXTRACT_MAX_CHARS = 4_000;
export const ATTACHMENTS_TOTAL_MAX_CHARS = 14_000;
export const GENERATED_DOCUMENTS_KEPT = 8;

export interface Attachment {
  name: string;
  kind: "sheet" | "text";
  extract: string;
  content: string;
}

export interface GeneratedDocument {
  title: string;
  kind: "text" | "sheet";
  content: string;
}

export interface GeneratedProjectReply {
  name: string;
  mode: WritingModeId;
  documents: GeneratedDocument[];
}

export const PROJECT_SYSTEM_TEXT =
  'You are the project generator inside Quillary, a writing app with rich-text documents and spreadsheets. Design a project that fulfills the user\'s request, using any attached source material. Reply with ONLY a JSON object, no commentary: {"name":"Project name","mode":"book|writer|essay|journal|document","documents":[{"title":"...","kind":"text","content":"..."},{"title":"...","kind":"sheet","content":"..."}]}. Rules: create 1 to 5 documents that directly fulfill the request. For "text" documents, content is the written piece itself (markdown allowed: # headings, **bold**, - lists; separate paragraphs with blank lines). For "sheet" documents, content is CSV; you may use =FORMULA() cells (SUM, AVERAGE, IF\u2026) and they stay live. Pick the mode that best fits the request.';

/** The file name: what follows the path's last slash or backslash. */
export function attachmentName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}

/** The file name's text after its last ".", lower-cased; a name without "." is taken whole. */
export function pathExtension(path: string): string {
  const name = attachmentName(path);
  const dot = name.lastIndexOf(".");
  return (dot === -1 ? name : name.slice(dot + 1)).toLowerCase();
}

/** The attachments' blocks; 14,000 characters of extracts in all, later ones listed as "(empty)". */
export function buildAttachmentSection(attachments: readonly Attachment[]): string {
  let total = 0;
  return attachments
    .map((attachment) => {
      const allowance = Math.max(0, ATTACHMENTS_TOTAL_MAX_CHARS - total);
      const piece = attachment.extract.slice(0, allowance);
      total += piece.length;
      const label = attachment.kind === "sheet" ? "spreadsheet, CSV" : "document";
      return `### ${attachment.name} (${label})\n${piece === "" ? "(empty)" : piece}`;
    })
    .join("\n\n");
}

export function buildProjectMessages(description: string, attachments: readonly Attachment[]): RequestMessage[] {
  let user = `Request: ${description.trim()}`;
  if (attachments.length > 0) user += `\n\nAttached source material:\n${buildAttachmentSection(attachments)}`;
  return [
    { role: "system", content: PROJECT_SYSTEM_TEXT },
    { role: "user", content: user },
  ];
}

function trimmedText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** The reply's project with every default applied; fails only when no document has content. */
export function validateProjectReply(reply: string): GeneratedProjectReply {
  const json = extractJsonFromReply(reply);
  const record = isRecord(json) ? json : {};
  const mode: WritingModeId = isWritingModeId(record.mode) ? record.mode : "document";
  const name = trimmedText(record.name) || "Generated Project";
  const entries = Array.isArray(record.documents) ? (record.documents as unknown[]) : [];
  const documents = entries
    .map((entry): GeneratedDocument => {
      const doc = isRecord(entry) ? entry : {};
      return {
        title: trimmedText(doc.title) || "Untitled",
        kind: doc.kind === "sheet" ? "sheet" : "text",
        content: typeof doc.content === "string" ? doc.content : "",
      };
    })
    .filter((doc) => doc.content.trim() !== "")
    .slice(0, GENERATED_DOCUMENTS_KEPT);
  if (documents.length === 0) throw new Error("The AI reply contained no documents");
  return { name, mode, documents };
}

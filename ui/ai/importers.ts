// The importers' entry points that "Create with AI" reads its attachments with. The importers
// live in the export folder; until they are built, reading an attachment fails with a plain
// message, and the generated pages' markdown is converted here.
import { DOCUMENT_IMPORT_EXTENSIONS, SHEET_IMPORT_EXTENSIONS } from "../projects/openAnyPath";
import { escapeHtmlText } from "./replyHtml";

export { DOCUMENT_IMPORT_EXTENSIONS, SHEET_IMPORT_EXTENSIONS };

export interface ConvertedFile {
  content: string;
  kind?: "sheet";
}

export interface WorkbookSheet {
  name: string;
  content: string;
}

const notYet = () => Promise.reject(new Error("Reading attached files is not available yet"));

export function convertFileToDocument(_path: string): Promise<ConvertedFile> {
  return notYet();
}

export function workbookToSheets(_path: string): Promise<WorkbookSheet[]> {
  return notYet();
}

function inline(text: string): string {
  return escapeHtmlText(text)
    .replace(/\*\*(.+?)\*\*/g, "<strong>$1</strong>")
    .replace(/\*(.+?)\*/g, "<em>$1</em>")
    .replace(/`(.+?)`/g, "<code>$1</code>");
}

/** Headings, bulleted and numbered lists and paragraphs of the markdown subset the AI is allowed. */
export function markdownToHtml(markdown: string): string {
  const out: string[] = [];
  let list: "ul" | "ol" | null = null;
  let paragraph: string[] = [];
  const endParagraph = () => {
    if (paragraph.length > 0) out.push(`<p>${paragraph.join("<br>")}</p>`);
    paragraph = [];
  };
  const endList = () => {
    if (list) out.push(`</${list}>`);
    list = null;
  };
  for (const line of markdown.replace(/\r\n/g, "\n").split("\n")) {
    const heading = /^(#{1,3})\s+(.*)$/.exec(line);
    const bullet = /^\s*[-*]\s+(.*)$/.exec(line);
    const numbered = /^\s*\d+\.\s+(.*)$/.exec(line);
    if (heading) {
      endParagraph();
      endList();
      out.push(`<h${heading[1].length}>${inline(heading[2])}</h${heading[1].length}>`);
    } else if (bullet || numbered) {
      endParagraph();
      const type = bullet ? "ul" : "ol";
      if (list !== type) {
        endList();
        out.push(`<${type}>`);
        list = type;
      }
      out.push(`<li>${inline((bullet ?? numbered)![1])}</li>`);
    } else if (line.trim() === "") {
      endParagraph();
      endList();
    } else {
      endList();
      paragraph.push(inline(line));
    }
  }
  endParagraph();
  endList();
  return out.length > 0 ? out.join("") : "<p></p>";
}

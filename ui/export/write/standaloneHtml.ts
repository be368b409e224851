// A page's HTML as a complete web page, its content cleaned with the importers' allow-list.
import { sanitizeHtml } from "../import/sanitizeHtml";
import { escapeHtml, stripInvalidXmlChars } from "../textEscapes";

const BODY_STYLE = "  body { font-family: Georgia, serif; line-height: 1.7; max-width: 42rem; margin: 2rem auto; padding: 0 1rem; color: #1f2937; }";
const TABLE_STYLE = "  table { border-collapse: collapse; } td, th { border: 1px solid #d1d5db; padding: 4px 8px; }";

export function htmlToStandaloneHtml(html: string, title: string): string {
  const safeTitle = escapeHtml(stripInvalidXmlChars(title));
  return [
    "<!DOCTYPE html>",
    "<html>",
    "<head>",
    '<meta charset="utf-8">',
    `<title>${safeTitle}</title>`,
    "<style>",
    BODY_STYLE,
    TABLE_STYLE,
    "</style>",
    "</head>",
    "<body>",
    `<h1>${safeTitle}</h1>`,
    stripInvalidXmlChars(sanitizeHtml(html)),
    "</body>",
    "</html>",
    "",
  ].join("\n");
}

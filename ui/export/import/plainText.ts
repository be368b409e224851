// Plain text to HTML paragraphs.
import { escapeHtml } from "../textEscapes";

export const EMPTY_PAGE = "<p></p>";

/** Pieces between runs of two or more line feeds become paragraphs; single line feeds become "<br>". */
export function plainTextToHtml(text: string): string {
  const pieces = text.replaceAll("\r\n", "\n").split(/\n{2,}/);
  let html = "";
  for (const piece of pieces) {
    const trimmed = piece.trim();
    if (trimmed !== "") html += `<p>${escapeHtml(trimmed).replaceAll("\n", "<br>")}</p>`;
  }
  return html === "" ? EMPTY_PAGE : html;
}

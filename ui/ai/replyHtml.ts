// Turning AI text into page HTML: only paragraphs and line breaks, every character of the text escaped.

export function escapeHtmlText(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

/**
 * A chat reply as the editor receives it: each run of two or more line feeds starts a paragraph
 * (an empty piece gives an empty paragraph), other line feeds become line breaks.
 */
export function replyToHtml(reply: string): string {
  return reply
    .split(/\n{2,}/)
    .map((piece) => `<p>${escapeHtmlText(piece).replace(/\n/g, "<br>")}</p>`)
    .join("");
}

/** Generated prose as paragraphs: CR LF read as LF, blank pieces dropped, each piece trimmed. */
export function proseToHtml(prose: string): string {
  return prose
    .replace(/\r\n/g, "\n")
    .split(/\n{2,}/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "")
    .map((piece) => `<p>${escapeHtmlText(piece).replace(/\n/g, "<br>")}</p>`)
    .join("");
}

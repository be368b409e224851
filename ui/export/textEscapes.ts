// Escaping of text put into HTML, XML and the like; shared by the importers and the writers.

const HTML_SPECIAL = /[&<>]/;

/** The one escaping of text put into HTML: "&", "<" and ">" only. */
export function escapeHtml(text: string): string {
  if (!HTML_SPECIAL.test(text)) return text;
  return text.replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;");
}

/** Text for an XML element or a double-quoted attribute value. */
export function xmlEscape(text: string): string {
  return text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&apos;");
}

// Everything XML 1.0 forbids: C0 controls other than TAB, LF and CR, unpaired surrogates, U+FFFE and U+FFFF.
const XML_INVALID = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

// Every character that may begin something XML_INVALID removes; most texts hold none, and this
// one-class scan is far quicker than the full pattern.
const XML_SUSPECT = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uD800-\uDFFF\uFFFE\uFFFF]/;

/** The text without the characters an XML file may not hold, so no writer makes a malformed file. */
export function stripInvalidXmlChars(text: string): string {
  return XML_SUSPECT.test(text) ? text.replace(XML_INVALID, "") : text;
}

/** A scheme: a letter, then letters, digits, "+", "." or "-", then ":". */
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;

/** "host:port" with nothing or a path, query or fragment after the port. */
const HOST_WITH_PORT = /^[a-z0-9.-]+:\d+(?:[/?#]|$)/i;

/**
 * The address to link to: text that begins with a scheme stays as it is, anything else gets
 * "https://" in front. An address such as "example.com:8080" or "localhost:3000" names a host and a
 * port, not a scheme, so it gets the prefix too.
 */
export function normalizeLinkUrl(text: string): string {
  const scheme = SCHEME.exec(text);
  if (scheme && !looksLikeHostAndPort(text, scheme[1])) return text;
  return `https://${text}`;
}

function looksLikeHostAndPort(text: string, candidate: string): boolean {
  if (!HOST_WITH_PORT.test(text)) return false;
  return candidate.includes(".") || candidate.toLowerCase() === "localhost";
}

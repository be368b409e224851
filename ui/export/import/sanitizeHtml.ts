// Cleaning of outside HTML with an allow-list: only the editor's own elements and a few safe
// attributes survive. The text is parsed by DOMParser into an inert document (no script runs, no
// resource loads) and serialised again by a walk of our own, so nothing unlisted can get through.
import { escapeHtml } from "../textEscapes";
import { EMPTY_PAGE } from "./plainText";

/** Elements the editor shows; anything else is unwrapped (its children kept). */
const ALLOWED = new Set([
  "p", "h1", "h2", "h3", "h4", "h5", "h6", "strong", "b", "em", "i", "u", "s", "strike", "del", "code", "pre",
  "blockquote", "ul", "ol", "li", "br", "hr", "a", "table", "thead", "tbody", "tfoot", "tr", "td", "th", "img",
]);

/** Elements dropped together with everything inside them. */
const DROPPED = new Set([
  "script", "style", "link", "meta", "iframe", "frame", "frameset", "object", "embed", "applet", "form", "base",
  "noscript", "template", "title", "head", "svg", "math", "audio", "video", "canvas", "select", "textarea", "button",
]);

const VOID = new Set(["br", "hr", "img"]);

function safeHref(value: string): string | null {
  const scheme = /^\s*([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(value)?.[1]?.toLowerCase();
  return scheme === "http" || scheme === "https" || scheme === "mailto" ? value.trim() : null;
}

function safeImageSource(value: string): string | null {
  return /^\s*data:image\/(png|jpeg|jpg|gif|webp|bmp);base64,[A-Za-z0-9+/=\s]*$/i.test(value) ? value.trim() : null;
}

function attributeText(value: string): string {
  return escapeHtml(value).replaceAll('"', "&quot;");
}

function allowedAttributes(element: Element, tag: string): string {
  const kept: string[] = [];
  const add = (name: string, value: string | null) => {
    if (value !== null) kept.push(` ${name}="${attributeText(value)}"`);
  };
  if (tag === "a") {
    const href = element.getAttribute("href");
    if (href !== null) add("href", safeHref(href));
  } else if (tag === "img") {
    const src = element.getAttribute("src");
    if (src === null || safeImageSource(src) === null) return "\0";
    add("src", safeImageSource(src));
    add("alt", element.getAttribute("alt"));
  } else if (tag === "td" || tag === "th") {
    for (const name of ["colspan", "rowspan"]) {
      const value = element.getAttribute(name);
      if (value !== null && /^\d{1,4}$/.test(value.trim())) add(name, value.trim());
    }
  } else if (tag === "ol") {
    const start = element.getAttribute("start");
    if (start !== null && /^-?\d{1,9}$/.test(start.trim())) add("start", start.trim());
  }
  return kept.join("");
}

/** The cleaned HTML of a parsed node's children, walked without recursion so any depth is safe. */
export function cleanChildren(root: Node): string {
  const out: string[] = [];
  // Each frame: the node whose children are being written and the closing tag to write after them.
  const stack: { node: ChildNode | null; close: string }[] = [{ node: root.firstChild, close: "" }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    const node = frame.node;
    if (node === null) {
      out.push(frame.close);
      stack.pop();
      continue;
    }
    frame.node = node.nextSibling;
    if (node.nodeType === 3) {
      out.push(escapeHtml(node.nodeValue ?? ""));
      continue;
    }
    if (node.nodeType !== 1) continue; // comments, processing instructions
    const element = node as Element;
    const tag = element.localName.toLowerCase();
    if (DROPPED.has(tag) || element.namespaceURI !== "http://www.w3.org/1999/xhtml") continue;
    if (!ALLOWED.has(tag)) {
      stack.push({ node: element.firstChild, close: "" });
      continue;
    }
    const attributes = allowedAttributes(element, tag);
    if (attributes === "\0") continue; // a picture from outside: not loaded, not kept
    out.push(`<${tag}${attributes}>`);
    if (!VOID.has(tag)) stack.push({ node: element.firstChild, close: `</${tag}>` });
  }
  return out.join("");
}

/** The cleaned inner HTML of the document's body, trimmed; "<p></p>" when nothing is left. */
export function sanitizeHtml(html: string): string {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const cleaned = doc.body ? cleanChildren(doc.body).trim() : "";
  return cleaned === "" ? EMPTY_PAGE : cleaned;
}

// A small Markdown reader: headings h1 to h3, flat bulleted and numbered lists, paragraphs, and
// strong, emphasis and code inside a line. Every scan is linear in the line's length.
import { escapeHtml } from "../textEscapes";
import { EMPTY_PAGE } from "./plainText";

const isSpace = (ch: string | undefined) => ch !== undefined && /\s/.test(ch);

/** "**text**" becomes strong: the shortest span with at least one character inside. */
function strongSpans(line: string): string {
  let out = "";
  let from = 0;
  for (;;) {
    const open = line.indexOf("**", from);
    if (open === -1) break;
    const close = line.indexOf("**", open + 3);
    if (close === -1) break;
    out += `${line.slice(from, open)}<strong>${line.slice(open + 2, close)}</strong>`;
    from = close + 2;
  }
  return out + line.slice(from);
}

/** "*text*" becomes emphasis when the text holds no "*" and the opening "*" does not follow another. */
function emphasisSpans(line: string): string {
  let out = "";
  let from = 0;
  let i = line.indexOf("*");
  while (i !== -1) {
    const prefixFree = i === 0 ? from === 0 : i - 1 >= from && line[i - 1] !== "*";
    const close = line.indexOf("*", i + 1);
    if (close === -1) break;
    if (prefixFree && close > i + 1) {
      out += `${line.slice(from, i)}<em>${line.slice(i + 1, close)}</em>`;
      from = close + 1;
      i = line.indexOf("*", from);
    } else {
      i = close;
    }
  }
  return out + line.slice(from);
}

/** "`text`" becomes code when the text is not empty. */
function codeSpans(line: string): string {
  let out = "";
  let from = 0;
  let open = line.indexOf("`");
  while (open !== -1) {
    const close = line.indexOf("`", open + 1);
    if (close === -1) break;
    if (close === open + 1) {
      open = close;
      continue;
    }
    out += `${line.slice(from, open)}<code>${line.slice(open + 1, close)}</code>`;
    from = close + 1;
    open = line.indexOf("`", from);
  }
  return out + line.slice(from);
}

function inline(text: string): string {
  return codeSpans(emphasisSpans(strongSpans(escapeHtml(text))));
}

function skipSpaces(line: string, i: number): number {
  while (isSpace(line[i])) i++;
  return i;
}

function heading(line: string): { level: number; text: string } | null {
  let n = 0;
  while (line[n] === "#") n++;
  if (n < 1 || n > 3 || !isSpace(line[n])) return null;
  return { level: n, text: line.slice(skipSpaces(line, n)) };
}

function listItem(line: string): { kind: "ul" | "ol"; text: string } | null {
  const start = skipSpaces(line, 0);
  const marker = line[start];
  if ((marker === "-" || marker === "*") && isSpace(line[start + 1])) {
    return { kind: "ul", text: line.slice(skipSpaces(line, start + 1)) };
  }
  let i = start;
  while (line[i] !== undefined && line[i]! >= "0" && line[i]! <= "9") i++;
  if (i > start && line[i] === "." && isSpace(line[i + 1])) return { kind: "ol", text: line.slice(skipSpaces(line, i + 1)) };
  return null;
}

export function markdownToHtml(markdown: string): string {
  const out: string[] = [];
  let list: "ul" | "ol" | null = null;
  let paragraph: string[] = [];
  const flushParagraph = () => {
    if (paragraph.length > 0) out.push(`<p>${paragraph.map(inline).join("<br>")}</p>`);
    paragraph = [];
  };
  const closeList = () => {
    if (list) out.push(`</${list}>`);
    list = null;
  };
  for (const line of markdown.replaceAll("\r\n", "\n").split("\n")) {
    const head = heading(line);
    if (head) {
      flushParagraph();
      closeList();
      out.push(`<h${head.level}>${inline(head.text)}</h${head.level}>`);
      continue;
    }
    const item = listItem(line);
    if (item) {
      flushParagraph();
      if (list !== item.kind) {
        closeList();
        out.push(`<${item.kind}>`);
        list = item.kind;
      }
      out.push(`<li>${inline(item.text)}</li>`);
      continue;
    }
    if (/\S/.test(line)) {
      closeList();
      paragraph.push(line);
    } else {
      flushParagraph();
      closeList();
    }
  }
  flushParagraph();
  closeList();
  return out.length === 0 ? EMPTY_PAGE : out.join("");
}

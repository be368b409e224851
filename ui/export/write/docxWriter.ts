// HTML to a DOCX file: the title in the Title style, then one paragraph per block with three
// heading levels, bullets and bold, italic and underline runs; line feeds and tabs become the
// format's own line breaks and tabs. Long documents are built in chunks that let the window breathe.
import { stripInvalidXmlChars } from "../textEscapes";
import { yieldToWindow } from "../progress";
import { parseHtmlBlocks, type HtmlBlock, type HtmlRun } from "./htmlBlocks";

type Docx = typeof import("docx");

const CHUNK_BLOCKS = 2000;

function textRuns(docx: Docx, r: HtmlRun): InstanceType<Docx["TextRun"]>[] {
  const style = { bold: r.bold || undefined, italics: r.italic || undefined, underline: r.underline ? {} : undefined };
  const runs: InstanceType<Docx["TextRun"]>[] = [];
  stripInvalidXmlChars(r.text)
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .forEach((line, index) => {
      const children: (string | InstanceType<Docx["Tab"]>)[] = [];
      line.split("\t").forEach((piece, k) => {
        if (k > 0) children.push(new docx.Tab());
        if (piece !== "") children.push(piece);
      });
      if (index === 0 && children.length === 0) return;
      runs.push(new docx.TextRun({ ...style, children, ...(index > 0 ? { break: 1 } : {}) }));
    });
  return runs;
}

function paragraph(docx: Docx, block: HtmlBlock) {
  const children = block.runs.flatMap((r) => textRuns(docx, r));
  switch (block.type) {
    case "h1":
      return new docx.Paragraph({ children, heading: docx.HeadingLevel.HEADING_1 });
    case "h2":
      return new docx.Paragraph({ children, heading: docx.HeadingLevel.HEADING_2 });
    case "h3":
      return new docx.Paragraph({ children, heading: docx.HeadingLevel.HEADING_3 });
    case "li":
      return new docx.Paragraph({ children, bullet: { level: Math.min(block.level ?? 0, 8) } });
    default:
      return new docx.Paragraph({ children });
  }
}

export async function blocksToDocxBytes(blocks: readonly HtmlBlock[], title: string): Promise<Uint8Array> {
  const docx = await import("docx");
  const paragraphs = [new docx.Paragraph({ children: textRuns(docx, { text: title }), heading: docx.HeadingLevel.TITLE })];
  for (let i = 0; i < blocks.length; i++) {
    paragraphs.push(paragraph(docx, blocks[i]!));
    if (i % CHUNK_BLOCKS === CHUNK_BLOCKS - 1) await yieldToWindow();
  }
  const document = new docx.Document({ sections: [{ children: paragraphs }] });
  return new Uint8Array(await docx.Packer.toArrayBuffer(document));
}

export async function htmlToDocxBytes(html: string, title: string): Promise<Uint8Array> {
  return blocksToDocxBytes(parseHtmlBlocks(html), title);
}

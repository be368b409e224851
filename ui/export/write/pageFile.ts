// The bytes or text of one exported file, made from a page's content in one format.
import { htmlToText } from "../../common/plainText";
import { evaluateSheet } from "../../sheets/evaluateSheet";
import { isSheetContent, parseSheet } from "../../sheets/sheetContent";
import { rowsToCsv, rowsToText } from "../../sheets/textConversions";
import { charactersToText, isCharactersContent, parseCharacters } from "../../story/characters";
import { citationsToText, isCitationsContent, parseCitations } from "../../story/citations";
import type { ExportFormat } from "../formats";
import { plainTextToHtml } from "../import/plainText";
import { stripInvalidXmlChars } from "../textEscapes";
import { htmlTableRows } from "./htmlBlocks";
import { htmlToRtf } from "./rtfWriter";
import { sheetToHtmlTable } from "./sheetHtml";
import { htmlToStandaloneHtml } from "./standaloneHtml";

export type ExportFile = { text: string } | { bytes: Uint8Array };

/** Character and citation lists leave through their text form, never as JSON read as HTML. */
function storyListText(content: string): string | null {
  if (isCharactersContent(content)) return charactersToText(parseCharacters(content));
  if (isCitationsContent(content)) return citationsToText(parseCitations(content));
  return null;
}

async function sheetFile(format: ExportFormat, title: string, content: string): Promise<ExportFile> {
  const stored = parseSheet(content).rows;
  const evaluated = () => evaluateSheet(stored);
  switch (format) {
    case "txt":
      return { text: rowsToText(evaluated()) };
    case "csv":
      return { text: rowsToCsv(evaluated()) };
    case "html":
      return { text: htmlToStandaloneHtml(sheetToHtmlTable(content), title) };
    case "rtf":
      return { text: htmlToRtf(sheetToHtmlTable(content)) };
    case "docx": {
      const { htmlToDocxBytes } = await import("./docxWriter");
      return { bytes: await htmlToDocxBytes(sheetToHtmlTable(content), title) };
    }
    case "ods": {
      const { buildOdsBytes } = await import("./odsWriter");
      return { bytes: await buildOdsBytes(evaluated()) };
    }
    case "xlsx": {
      const { buildXlsxBytes } = await import("./xlsxWriter");
      return { bytes: await buildXlsxBytes(stored) };
    }
  }
}

async function textFile(format: ExportFormat, title: string, html: string, plain: string | null): Promise<ExportFile> {
  switch (format) {
    case "txt":
      return { text: stripInvalidXmlChars(plain ?? htmlToText(html)) };
    case "csv":
      return { text: rowsToCsv(plain !== null ? [[plain]] : htmlTableRows(html)) };
    case "html":
      return { text: htmlToStandaloneHtml(html, title) };
    case "rtf":
      return { text: htmlToRtf(html) };
    case "docx": {
      const { htmlToDocxBytes } = await import("./docxWriter");
      return { bytes: await htmlToDocxBytes(html, title) };
    }
    case "ods": {
      const { buildOdsBytes } = await import("./odsWriter");
      return { bytes: await buildOdsBytes(plain !== null ? [[plain]] : htmlTableRows(html)) };
    }
    case "xlsx": {
      const { buildXlsxBytes } = await import("./xlsxWriter");
      return { bytes: await buildXlsxBytes(plain !== null ? [[plain]] : htmlTableRows(html)) };
    }
  }
}

export async function makeExportFile(format: ExportFormat, title: string, content: string): Promise<ExportFile> {
  if (isSheetContent(content)) return sheetFile(format, title, content);
  const plain = storyListText(content);
  return textFile(format, title, plain !== null ? plainTextToHtml(plain) : content, plain);
}

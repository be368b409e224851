// One outside file to the content of one page, chosen by the file's extension.
import { readFile, readTextFile } from "../../host";
import { serializeSheet } from "../../sheets/sheetContent";
import { parseCsv } from "../../sheets/textConversions";
import { fileExtension } from "../fileNames";
import { docxXmlToHtml } from "./docxXml";
import { IMPORT_LIMITS } from "./limits";
import { markdownToHtml } from "./markdown";
import { odsXmlToRows } from "./odsXml";
import { plainTextToHtml } from "./plainText";
import { rtfToText } from "./rtf";
import { sanitizeHtml } from "./sanitizeHtml";
import { workbookToSheets } from "./workbook";
import { zipEntryText } from "./zipEntry";

/** A page made from a file: HTML, or sheet JSON with `kind` "sheet". */
export interface ImportedDocument {
  content: string;
  kind?: "sheet";
}

async function readText(path: string): Promise<string> {
  const text = await readTextFile(path);
  if (text.length > IMPORT_LIMITS.maxFileBytes) throw new Error("The file is too large to import (more than 100 MB)");
  return text;
}

export async function convertFileToDocument(path: string): Promise<ImportedDocument> {
  const extension = fileExtension(path);
  switch (extension) {
    case "txt":
      return { content: plainTextToHtml(await readText(path)) };
    case "md":
      return { content: markdownToHtml(await readText(path)) };
    case "html":
    case "htm":
      return { content: sanitizeHtml(await readText(path)) };
    case "rtf":
      return { content: plainTextToHtml(rtfToText(await readText(path))) };
    case "docx":
      return { content: docxXmlToHtml(await zipEntryText(await readFile(path), "word/document.xml")) };
    case "csv":
      return { content: serializeSheet(parseCsv(await readText(path))), kind: "sheet" };
    case "ods":
      return { content: serializeSheet(odsXmlToRows(await zipEntryText(await readFile(path), "content.xml"))), kind: "sheet" };
    case "xlsx":
    case "xls":
      return { content: (await workbookToSheets(path))[0]!.content, kind: "sheet" };
    default:
      throw new Error(`Unsupported file type: .${extension === "" ? "?" : extension}`);
  }
}

import { htmlToText } from "../common/plainText";
import { isSheetContent, parseSheet } from "../sheets/sheetContent";
import { rowsToText } from "../sheets/textConversions";

/** The text "Copy document text" puts on the clipboard: a sheet's stored cells, else the page's plain text. */
export function documentPlainText(content: string): string {
  return isSheetContent(content) ? rowsToText(parseSheet(content).rows) : htmlToText(content);
}

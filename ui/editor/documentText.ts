import { htmlToText } from "../common/plainText";
import { isSheetContent, parseSheet } from "../sheets/sheetContent";
import { rowsToText } from "../sheets/textConversions";
import { isCharactersContent, parseCharacters } from "../story/characters";
import { isCitationsContent, parseCitations } from "../story/citations";
import { characterListText, citationListText } from "../story/listText";

/**
 * The text "Copy document text" puts on the clipboard: a sheet's stored cells, a character list's
 * profile lines, a citation list's references, else the page's plain text.
 */
export function documentPlainText(content: string): string {
  if (isSheetContent(content)) return rowsToText(parseSheet(content).rows);
  if (isCharactersContent(content)) return characterListText(parseCharacters(content));
  if (isCitationsContent(content)) return citationListText(parseCitations(content));
  return htmlToText(content);
}

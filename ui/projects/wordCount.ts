// The words of a page's stored content of any kind.
import { isSheetContent } from "../sheets/sheetContent";
import { countStoredSheetWords } from "../sheets/sheetWords";
import { charactersToText, isCharactersContent, parseCharacters } from "../story/characters";
import { citationsToText, isCitationsContent, parseCitations } from "../story/citations";
import { countWords, htmlToText } from "../common/plainText";

/** Words of a page's stored content of any kind, classified by the content alone. */
export function countContentWords(content: string | null | undefined): number {
  if (typeof content !== "string" || content === "") return 0;
  if (isSheetContent(content)) {
    // The evaluation is bounded and never throws; a count must not fail a save.
    try {
      return countStoredSheetWords(content);
    } catch {
      return 0;
    }
  }
  if (isCharactersContent(content)) return countWords(charactersToText(parseCharacters(content)));
  if (isCitationsContent(content)) return countWords(citationsToText(parseCitations(content)));
  return countWords(htmlToText(content));
}

// The pages an imported file becomes: one page, or one page per workbook sheet. The project around
// them is built where the path is opened.
import type { ImportedPage } from "../../projects/openAnyPath";
import { fileBaseName, fileExtension } from "../fileNames";
import { convertFileToDocument } from "./convertFile";
import { workbookToSheets } from "./workbook";

/** Reads and converts the file; fails with the converter's error before anything else happens. */
export async function importedPages(path: string): Promise<ImportedPage[]> {
  const extension = fileExtension(path);
  if (extension === "xlsx" || extension === "xls") {
    const sheets = await workbookToSheets(path);
    return sheets.map((sheet, index) => ({
      id: `imported-sheet-${index}`,
      title: sheet.name === "" ? `Sheet ${index + 1}` : sheet.name,
      content: sheet.content,
      kind: "sheet",
    }));
  }
  const imported = await convertFileToDocument(path);
  const page: ImportedPage = { id: "imported-main", title: fileBaseName(path), content: imported.content };
  if (imported.kind === "sheet") page.kind = "sheet";
  return [page];
}

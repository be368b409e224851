// The page exporter: one page, or the compiled manuscript, written to a file the user names in the
// save dialog. Loaded on the first export; each format's library loads on its first use.
import { saveDialog, writeFile, writeTextFile } from "../host";
import { sanitizeFileName } from "./fileNames";
import type { ExportFormat } from "./formats";
import { EXPORT_FILTERS } from "./exportFilters";
import { withProgress } from "./progress";
import { REFUSED_TARGET_MESSAGE, isRefusedExportTarget } from "./write/exportTargets";
import { makeExportFile } from "./write/pageFile";

export { EXPORT_FILTERS } from "./exportFilters";
export { parseHtmlBlocks, htmlTableRows, type HtmlBlock, type HtmlRun } from "./write/htmlBlocks";
export { htmlToRtf, rtfEscape } from "./write/rtfWriter";
export { htmlToStandaloneHtml } from "./write/standaloneHtml";
export { sheetToHtmlTable } from "./write/sheetHtml";
export { sanitizeFileName } from "./fileNames";
export { compileManuscriptHtml, manuscriptTitle } from "./compile";

export interface ExportOptions {
  /** The open project's file or folder, which no export may overwrite. */
  projectPath?: string;
  /** The notice shown while a long export runs. */
  progressLabel?: string;
}

/** Records one step's time under its name, keeping only the latest. */
export function measure(name: string, start: number, end: number): void {
  performance.clearMeasures(name);
  performance.measure(name, { start, end });
}

/** Asks for the target, makes the file and writes it: the path written, or null when cancelled. */
export async function exportDocument(
  format: ExportFormat,
  title: string,
  content: string,
  options: ExportOptions = {},
): Promise<string | null> {
  const filter = EXPORT_FILTERS[format];
  const path = await saveDialog({ defaultPath: `${sanitizeFileName(title)}.${filter.extensions[0]}`, filters: [filter] });
  if (path === null || path === undefined || path === "") return null;
  if (isRefusedExportTarget(path, options.projectPath)) throw new Error(REFUSED_TARGET_MESSAGE);
  await withProgress(options.progressLabel ?? "Exporting…", async () => {
    // The two steps are measured apart, so the time of a long export can be split.
    const started = performance.now();
    const file = await makeExportFile(format, title, content);
    const made = performance.now();
    if ("bytes" in file) await writeFile(path, file.bytes);
    else await writeTextFile(path, file.text);
    measure("export: make the file", started, made);
    measure("export: write the file", made, performance.now());
  });
  return path;
}

/** Writes the compiled manuscript under the title "<project> — Manuscript". */
export async function exportCompiledManuscript(
  format: ExportFormat,
  projectName: string,
  html: string,
  options: ExportOptions = {},
): Promise<string | null> {
  const { manuscriptTitle } = await import("./compile");
  return exportDocument(format, manuscriptTitle(projectName), html, { progressLabel: "Compiling…", ...options });
}

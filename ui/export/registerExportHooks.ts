// Hands the project actions the export and compile actions, loading the exporter on first use.
import { setExportHooks } from "../projects/exportHooks";

export function registerExportHooks(): void {
  setExportHooks({
    exportOpenPage: async (format) => (await import("./exportActions")).exportOpenPage(format),
    compileManuscript: async (format) => (await import("./exportActions")).compileManuscript(format),
  });
}

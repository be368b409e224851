// The export and compile actions, set at start by the layer that holds the exporter, so the
// project actions reach it without importing it.
import type { ExportFormat } from "../export/formats";

export interface ExportHooks {
  exportOpenPage: (format: ExportFormat) => Promise<void>;
  compileManuscript: (format: ExportFormat) => Promise<void>;
}

let hooks: ExportHooks | null = null;

export function setExportHooks(next: ExportHooks | null): void {
  hooks = next;
}

export function getExportHooks(): ExportHooks | null {
  return hooks;
}

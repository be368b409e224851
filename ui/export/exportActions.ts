// The File menu's export and compile actions; filled in by the exporter and the manuscript compiler.
import { message } from "../host";
import type { ExportFormat } from "./formats";

async function notAvailable(): Promise<void> {
  try {
    await message("Export is not available yet", { title: "Quillary", kind: "info" });
  } catch {
    // Ignored like every failed message box.
  }
}

/** Exports the open page. */
export async function handleExport(_format: ExportFormat): Promise<void> {
  await notAvailable();
}

/** Compiles the manuscript and exports it. */
export async function handleCompile(_format: ExportFormat): Promise<void> {
  await notAvailable();
}

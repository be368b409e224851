// The save dialog's one filter per export format, which also gives the file's extension.
import type { DialogFilter } from "../host";
import type { ExportFormat } from "./formats";

export const EXPORT_FILTERS: Record<ExportFormat, DialogFilter> = {
  txt: { name: "Plain Text", extensions: ["txt"] },
  html: { name: "HTML Document", extensions: ["html"] },
  rtf: { name: "Rich Text Format", extensions: ["rtf"] },
  docx: { name: "Word Document", extensions: ["docx"] },
  csv: { name: "CSV Spreadsheet", extensions: ["csv"] },
  ods: { name: "OpenDocument Spreadsheet", extensions: ["ods"] },
  xlsx: { name: "Excel Workbook", extensions: ["xlsx"] },
};

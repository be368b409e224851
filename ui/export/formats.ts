// The export and compile formats the File menu offers and the exporter accepts.

/** The key of an export format. */
export type ExportFormat = "txt" | "html" | "rtf" | "docx" | "csv" | "ods" | "xlsx";

export interface ExportFormatOption {
  format: ExportFormat;
  /** The menu text. */
  label: string;
}

/** Every format the open page can be exported to, in menu order. */
export const EXPORT_FORMATS: readonly ExportFormatOption[] = [
  { format: "docx", label: "Word (.docx)" },
  { format: "rtf", label: "Rich Text (.rtf)" },
  { format: "html", label: "Web Page (.html)" },
  { format: "txt", label: "Plain Text (.txt)" },
  { format: "csv", label: "Spreadsheet (.csv)" },
  { format: "ods", label: "Spreadsheet (.ods)" },
  { format: "xlsx", label: "Excel (.xlsx)" },
];

/** The formats the manuscript can be compiled to, in menu order. */
export const COMPILE_FORMATS: readonly ExportFormatOption[] = EXPORT_FORMATS.slice(0, 4);

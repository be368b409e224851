/// Native message boxes and file choosers.
import { invoke } from "./bridge";

export type MessageKind = "error" | "info" | "warning";

export interface DialogFilter {
  name: string;
  /// Extensions without the dot.
  extensions: string[];
}

/// Shows a modal message box; resolves when it is closed.
export async function message(text: string, options: { title?: string; kind?: MessageKind } = {}): Promise<void> {
  await invoke("dialog:message", { message: text, title: options.title ?? "Quillary", kind: options.kind ?? "info" });
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
}

/// A path, a list of paths when `multiple`, or null when cancelled.
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("dialog:open", {
    multiple: options.multiple ?? false,
    directory: options.directory ?? false,
    filters: options.filters ?? [],
  });
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
}

/// The chosen path, or null when cancelled.
export function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  const args: Record<string, unknown> = { filters: options.filters ?? [] };
  if (options.defaultPath !== undefined) args.defaultPath = options.defaultPath;
  return invoke<string | null>("dialog:save", args);
}

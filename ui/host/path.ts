/// Folders and path joining as the host sees them.
import { invoke } from "./bridge";

/// The user's Downloads folder.
export function downloadDir(): Promise<string> {
  return invoke<string>("path:resolve_directory", { directory: "download" });
}

/// The pieces joined with the system's separator.
export function joinPath(...parts: string[]): Promise<string> {
  return invoke<string>("path:join", { paths: parts });
}

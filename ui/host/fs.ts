/// The host's file-system service. Paths may use "/" beside the system separator.
import { invoke } from "./bridge";
import { base64ToBytes, bytesToBase64 } from "./base64";

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  /** The entry itself is a symbolic link (then never a folder, whatever it points to). */
  isSymlink?: boolean;
}

/** What a path names, a symbolic link at its end not followed. */
export type EntryKind = "missing" | "file" | "directory" | "symlink" | "other";

export function readTextFile(path: string): Promise<string> {
  return invoke<string>("fs:read_text_file", { path });
}

export async function readFile(path: string): Promise<Uint8Array> {
  return base64ToBytes(await invoke<string>("fs:read_file", { path }));
}

export async function writeTextFile(path: string, text: string): Promise<void> {
  await invoke("fs:write_text_file", { path, text });
}

/// With `baseDir: "download"` the path is a bare file name inside Downloads.
export async function writeFile(path: string, bytes: Uint8Array, options: { baseDir?: "download" } = {}): Promise<void> {
  const args: Record<string, unknown> = { path, data: bytesToBase64(bytes) };
  if (options.baseDir) args.baseDir = options.baseDir;
  await invoke("fs:write_file", args);
}

export function readDir(path: string): Promise<DirEntry[]> {
  return invoke<DirEntry[]>("fs:read_dir", { path });
}

/// False also below a file: nothing can be there.
export function exists(path: string): Promise<boolean> {
  return invoke<boolean>("fs:exists", { path });
}

export function entryKind(path: string): Promise<EntryKind> {
  return invoke<EntryKind>("fs:entry_kind", { path });
}

/// Takes the exclusive lock of the lock file `path` (created when missing) without waiting; fails
/// when another holder has it. Gives the id that `unlockFile` releases.
export function lockFile(path: string): Promise<number> {
  return invoke<number>("fs:lock", { path });
}

export async function unlockFile(id: number): Promise<void> {
  await invoke("fs:unlock", { id });
}

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await invoke("fs:mkdir", { path, recursive: options.recursive ?? false });
}

/** What a removal may go through: a recursive one, and one with `noLinkedParent`, never a linked folder holding the path. */
export interface RemoveOptions {
  recursive?: boolean;
  noLinkedParent?: boolean;
}

export async function remove(path: string, options: RemoveOptions = {}): Promise<void> {
  await invoke("fs:remove", {
    path,
    recursive: options.recursive ?? false,
    ...(options.noLinkedParent ? { noLinkedParent: true } : {}),
  });
}

/// Copies a file whole (durably) to `to`, replacing a file there.
export async function copyFile(from: string, to: string): Promise<void> {
  await invoke("fs:copy_file", { from, to });
}

/// Renames a file or folder (durably), replacing a file at `to`.
export async function rename(from: string, to: string): Promise<void> {
  await invoke("fs:rename", { from, to });
}

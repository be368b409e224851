// An in-memory stand-in for the host's file and dialog services, for unit tests. Writes replace a
// file whole or not at all, like the host's atomic replace; a write, read or exists test can be
// told to fail, and writes can be held back to model a slow disk. Every file call is logged in
// `calls`, and `failCall` can fail any of them (by operation and path), as a full disk or a crash would.
import type { DirEntry } from "../host";
import { forgetDiskStates } from "../projects/diskState";

export interface FakeHost {
  files: Map<string, string>;
  dirs: Set<string>;
  messages: { text: string; title?: string; kind?: string }[];
  /** Answers of the open and save dialogs, consumed in order; null means cancelled. */
  dialogAnswers: (string | null)[];
  /** Runs while a dialog is open, before it answers: what the user or the host does meanwhile. */
  whileDialogOpen: (() => void) | null;
  /** A write (also a copy or rename) to a path for which this gives true fails, leaving the old content. */
  failWrite: (path: string) => boolean;
  failRead: (path: string) => boolean;
  /** An exists test of a path for which this gives true rejects (an unreachable drive). */
  failExists: (path: string) => boolean;
  failRemove: (path: string) => boolean;
  /** When set, every write waits for this promise first. */
  writeGate: Promise<void> | null;
  writes: string[];
  closeRequests: number;
  /** Every file call in order: the operation ("write", "copy", "rename", ...) and the path it changes or reads. */
  calls: { op: string; path: string }[];
  /** A call for which this gives true fails before it changes anything. */
  failCall: (op: string, path: string) => boolean;
  reset(): void;
}

function parentOf(path: string): string {
  const i = path.lastIndexOf("/");
  return i <= 0 ? "/" : path.slice(0, i);
}

export const fakeHost: FakeHost = {
  files: new Map(),
  dirs: new Set(["/"]),
  messages: [],
  dialogAnswers: [],
  whileDialogOpen: null,
  failWrite: () => false,
  failRead: () => false,
  failExists: () => false,
  failRemove: () => false,
  writeGate: null,
  writes: [],
  closeRequests: 0,
  calls: [],
  failCall: () => false,
  reset() {
    this.files = new Map();
    this.dirs = new Set(["/"]);
    this.messages = [];
    this.dialogAnswers = [];
    this.whileDialogOpen = null;
    this.failWrite = () => false;
    this.failRead = () => false;
    this.failExists = () => false;
    this.failRemove = () => false;
    this.writeGate = null;
    this.writes = [];
    this.closeRequests = 0;
    this.calls = [];
    this.failCall = () => false;
    // A fresh disk: nothing the program remembers of the last one holds.
    forgetDiskStates();
  },
};

/** Logs a file call and fails it when the test says so. */
function enter(op: string, path: string): void {
  fakeHost.calls.push({ op, path });
  if (fakeHost.failCall(op, path)) throw `failed to ${op} ${path}: Input/output error`;
}

function norm(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "") || "/";
}

function ensureParents(path: string): void {
  for (let dir = parentOf(path); !fakeHost.dirs.has(dir); dir = parentOf(dir)) fakeHost.dirs.add(dir);
}

/** Puts a file in place (with its folders), for test setup. */
export function putFile(path: string, text: string): void {
  const p = norm(path);
  ensureParents(p);
  fakeHost.files.set(p, text);
}

export async function readTextFile(path: string): Promise<string> {
  const p = norm(path);
  enter("read", p);
  if (fakeHost.failRead(p)) throw `failed to read ${p}: Input/output error`;
  const text = fakeHost.files.get(p);
  if (text === undefined) throw `failed to open file at path: ${p}: No such file or directory`;
  // The host decodes UTF-8 and drops a leading byte-order mark.
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

export async function writeTextFile(path: string, text: string): Promise<void> {
  const p = norm(path);
  if (fakeHost.writeGate) await fakeHost.writeGate;
  enter("write", p);
  if (!fakeHost.dirs.has(parentOf(p))) throw `failed to write ${p}: No such file or directory`;
  if (fakeHost.failWrite(p)) throw `failed to write ${p}: No space left on device`;
  fakeHost.writes.push(p);
  fakeHost.files.set(p, text);
}

export async function exists(path: string): Promise<boolean> {
  const p = norm(path);
  enter("exists", p);
  if (fakeHost.failExists(p)) throw `failed to check ${p}: Permission denied`;
  return fakeHost.files.has(p) || fakeHost.dirs.has(p);
}

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  const p = norm(path);
  enter("mkdir", p);
  if (fakeHost.dirs.has(p)) {
    if (options.recursive) return;
    throw `failed to create ${p}: File exists`;
  }
  if (!options.recursive && !fakeHost.dirs.has(parentOf(p))) throw `failed to create ${p}: No such file or directory`;
  ensureParents(p);
  fakeHost.dirs.add(p);
}

export async function readDir(path: string): Promise<DirEntry[]> {
  const p = norm(path);
  enter("readDir", p);
  if (!fakeHost.dirs.has(p)) throw `failed to read dir ${p}: No such file or directory`;
  const prefix = p === "/" ? "/" : `${p}/`;
  const entries: DirEntry[] = [];
  for (const dir of fakeHost.dirs) {
    if (dir !== p && parentOf(dir) === p) entries.push({ name: dir.slice(prefix.length), isDirectory: true } as DirEntry);
  }
  for (const file of fakeHost.files.keys()) {
    if (parentOf(file) === p) entries.push({ name: file.slice(prefix.length), isDirectory: false } as DirEntry);
  }
  return entries;
}

export async function remove(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  const p = norm(path);
  enter("remove", p);
  if (fakeHost.failRemove(p)) throw `failed to remove ${p}: Permission denied`;
  if (fakeHost.files.delete(p)) return;
  if (!fakeHost.dirs.has(p)) throw `failed to remove ${p}: No such file or directory`;
  const inside = [...fakeHost.files.keys()].filter((f) => f.startsWith(`${p}/`));
  const subdirs = [...fakeHost.dirs].filter((d) => d.startsWith(`${p}/`));
  if (!options.recursive && (inside.length > 0 || subdirs.length > 0)) throw `failed to remove ${p}: Directory not empty`;
  for (const f of inside) fakeHost.files.delete(f);
  for (const d of subdirs) fakeHost.dirs.delete(d);
  fakeHost.dirs.delete(p);
}

/** Copies a file whole, replacing a file at the target; like the host's, the copy is all or nothing. */
export async function copyFile(from: string, to: string): Promise<void> {
  const f = norm(from);
  const t = norm(to);
  if (fakeHost.writeGate) await fakeHost.writeGate;
  enter("copy", t);
  const text = fakeHost.files.get(f);
  if (text === undefined) throw `failed to copy ${f}: No such file or directory`;
  if (!fakeHost.dirs.has(parentOf(t)) || fakeHost.dirs.has(t)) throw `failed to copy to ${t}: No such file or directory`;
  if (fakeHost.failRead(f)) throw `failed to read ${f}: Input/output error`;
  if (fakeHost.failWrite(t)) throw `failed to write ${t}: No space left on device`;
  fakeHost.writes.push(t);
  fakeHost.files.set(t, text);
}

/** Renames a file (replacing a file at the target) or a folder (to a name not taken) with everything in it. */
export async function rename(from: string, to: string): Promise<void> {
  const f = norm(from);
  const t = norm(to);
  enter("rename", t);
  if (!fakeHost.dirs.has(parentOf(t))) throw `failed to rename ${f}: No such file or directory`;
  if (fakeHost.failWrite(t)) throw `failed to rename ${f}: Read-only file system`;
  const text = fakeHost.files.get(f);
  if (text !== undefined) {
    if (fakeHost.dirs.has(t)) throw `failed to rename ${f}: Is a directory`;
    fakeHost.files.delete(f);
    fakeHost.files.set(t, text);
    return;
  }
  if (!fakeHost.dirs.has(f)) throw `failed to rename ${f}: No such file or directory`;
  if (fakeHost.files.has(t) || fakeHost.dirs.has(t)) throw `failed to rename ${f}: File exists`;
  const moved = (p: string) => t + p.slice(f.length);
  for (const d of [...fakeHost.dirs]) if (d === f || d.startsWith(`${f}/`)) {
    fakeHost.dirs.delete(d);
    fakeHost.dirs.add(moved(d));
  }
  for (const [p, body] of [...fakeHost.files]) if (p.startsWith(`${f}/`)) {
    fakeHost.files.delete(p);
    fakeHost.files.set(moved(p), body);
  }
}

export async function message(text: string, options: { title?: string; kind?: string } = {}): Promise<void> {
  fakeHost.messages.push({ text, ...options });
}

function answerDialog(): string | null {
  fakeHost.whileDialogOpen?.();
  return fakeHost.dialogAnswers.shift() ?? null;
}

export async function openDialog(): Promise<string | null> {
  return answerDialog();
}

export async function saveDialog(): Promise<string | null> {
  return answerDialog();
}

export async function closeWindow(): Promise<void> {
  fakeHost.closeRequests++;
}

/**
 * Answers the file-system commands of a fake bridge from this fake host, so a test can run the
 * real host wrappers and count what crosses the bridge.
 */
export function answerFileCommands(ipc: { on(cmd: string, handler: (args: Record<string, unknown>) => unknown): void }): void {
  const text = (value: unknown) => String(value);
  const recursive = (args: Record<string, unknown>) => ({ recursive: args.recursive === true });
  ipc.on("fs:read_text_file", (a) => readTextFile(text(a.path)));
  ipc.on("fs:write_text_file", (a) => writeTextFile(text(a.path), text(a.text)).then(() => null));
  ipc.on("fs:exists", (a) => exists(text(a.path)));
  ipc.on("fs:mkdir", (a) => mkdir(text(a.path), recursive(a)).then(() => null));
  ipc.on("fs:read_dir", (a) => readDir(text(a.path)));
  ipc.on("fs:remove", (a) => remove(text(a.path), recursive(a)).then(() => null));
  ipc.on("fs:copy_file", (a) => copyFile(text(a.from), text(a.to)).then(() => null));
  ipc.on("fs:rename", (a) => rename(text(a.from), text(a.to)).then(() => null));
}

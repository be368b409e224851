// An in-memory stand-in for the host's file and dialog services, for unit tests. Writes replace a
// file whole or not at all, like the host's atomic replace; a write, read or exists test can be
// told to fail, and writes can be held back to model a slow disk. Every file call is logged in
// `calls`, and `failCall` can fail any of them (by operation and path), as a full disk or a crash would.
// Like the real file system it knows symbolic links (followed by reads, writes, copies and exists;
// taken as themselves by listings, entryKind, remove and rename), answers exists false below a
// file, and holds exclusive locks that another program (`lockedElsewhere`) may have taken.
import type { DirEntry, EntryKind } from "../host";
import { forgetDiskStates } from "../projects/storage/diskState";

export interface FakeHost {
  files: Map<string, string>;
  dirs: Set<string>;
  /** Symbolic links: the link's path and the absolute path it points to. */
  links: Map<string, string>;
  /** Lock files held by this program, by lock id. */
  locks: Map<number, string>;
  /** Lock files another program holds. */
  lockedElsewhere: Set<string>;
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

function baseOf(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

let lastLockId = 0;

export const fakeHost: FakeHost = {
  files: new Map(),
  dirs: new Set(["/"]),
  links: new Map(),
  locks: new Map(),
  lockedElsewhere: new Set(),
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
    this.links = new Map();
    this.locks = new Map();
    this.lockedElsewhere = new Set();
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

class NotADirectory extends Error {}

/**
 * The path with every link on the way replaced by its target; the last component too when
 * `followLast`. Throws NotADirectory when a file stands in the middle of the path.
 */
function resolve(path: string, followLast = true): string {
  let parts = norm(path).split("/").filter((p) => p !== "");
  for (let hops = 0; hops < 40; hops++) {
    let at = "";
    let replaced = false;
    for (let i = 0; i < parts.length; i++) {
      const next = `${at}/${parts[i]}`;
      const last = i === parts.length - 1;
      const target = fakeHost.links.get(next);
      if (target !== undefined && (!last || followLast)) {
        parts = [...norm(target).split("/").filter((p) => p !== ""), ...parts.slice(i + 1)];
        replaced = true;
        break;
      }
      if (!last && fakeHost.files.has(next)) throw new NotADirectory(next);
      at = next;
    }
    if (!replaced) return at || "/";
  }
  throw new Error(`failed to resolve ${path}: Too many levels of symbolic links`);
}

/** `resolve`, with a missing or file-blocked path as null. */
function resolved(path: string, followLast = true): string | null {
  try {
    return resolve(path, followLast);
  } catch (error) {
    if (error instanceof NotADirectory) return null;
    throw error;
  }
}

function blocked(op: string, path: string): string {
  return `failed to ${op} ${path}: Not a directory`;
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

/** Puts a symbolic link at `path` pointing to `target` (with the link's folders), for test setup. */
export function putLink(path: string, target: string): void {
  const p = norm(path);
  ensureParents(p);
  fakeHost.links.set(p, norm(target));
}

export async function readTextFile(path: string): Promise<string> {
  const p = norm(path);
  enter("read", p);
  if (fakeHost.failRead(p)) throw `failed to read ${p}: Input/output error`;
  const r = resolved(p);
  const text = r === null ? undefined : fakeHost.files.get(r);
  if (text === undefined) throw `failed to open file at path: ${p}: No such file or directory`;
  // The host decodes UTF-8 and drops a leading byte-order mark.
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

/** Where a write of `p` lands: through a link at its end to the link's target. */
function writeTarget(op: string, p: string): string {
  const r = resolved(p);
  if (r === null) throw blocked(op, p);
  if (!fakeHost.dirs.has(parentOf(r))) throw `failed to ${op} ${p}: No such file or directory`;
  if (fakeHost.dirs.has(r)) throw `failed to ${op} ${p}: Is a directory`;
  return r;
}

export async function writeTextFile(path: string, text: string): Promise<void> {
  const p = norm(path);
  if (fakeHost.writeGate) await fakeHost.writeGate;
  enter("write", p);
  const r = writeTarget("write", p);
  if (fakeHost.failWrite(p)) throw `failed to write ${p}: No space left on device`;
  fakeHost.writes.push(p);
  fakeHost.files.set(r, text);
}

export async function exists(path: string): Promise<boolean> {
  const p = norm(path);
  enter("exists", p);
  if (fakeHost.failExists(p)) throw `failed to check ${p}: Permission denied`;
  const r = resolved(p);
  return r !== null && (fakeHost.files.has(r) || fakeHost.dirs.has(r));
}

export async function entryKind(path: string): Promise<EntryKind> {
  const p = norm(path);
  enter("kind", p);
  if (fakeHost.failExists(p)) throw `failed to check ${p}: Permission denied`;
  const r = resolved(p, false);
  if (r === null) return "missing";
  if (fakeHost.links.has(r)) return "symlink";
  if (fakeHost.dirs.has(r)) return "directory";
  return fakeHost.files.has(r) ? "file" : "missing";
}

export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  const p = norm(path);
  enter("mkdir", p);
  const r = resolved(p);
  if (r === null) throw blocked("create", p);
  if (fakeHost.dirs.has(r)) {
    if (options.recursive) return;
    throw `failed to create ${p}: File exists`;
  }
  if (fakeHost.files.has(r) || fakeHost.links.has(r)) throw `failed to create ${p}: File exists`;
  if (!options.recursive && !fakeHost.dirs.has(parentOf(r))) throw `failed to create ${p}: No such file or directory`;
  ensureParents(r);
  fakeHost.dirs.add(r);
}

export async function readDir(path: string): Promise<DirEntry[]> {
  const p = norm(path);
  enter("readDir", p);
  const r = resolved(p);
  if (r === null || !fakeHost.dirs.has(r)) throw `failed to read dir ${p}: No such file or directory`;
  const entries: DirEntry[] = [];
  for (const dir of fakeHost.dirs) {
    if (dir !== r && parentOf(dir) === r) entries.push({ name: baseOf(dir), isDirectory: true, isSymlink: false });
  }
  for (const file of fakeHost.files.keys()) {
    if (parentOf(file) === r) entries.push({ name: baseOf(file), isDirectory: false, isSymlink: false });
  }
  for (const link of fakeHost.links.keys()) {
    if (parentOf(link) === r) entries.push({ name: baseOf(link), isDirectory: false, isSymlink: true });
  }
  return entries;
}

/**
 * Removes a file, a link (never what it points to) or a folder; with `recursive` its contents, links
 * inside unfollowed. A recursive one, and one with `noLinkedParent`, is refused when the folder
 * holding the path is a link, as the host's.
 */
export async function remove(path: string, options: { recursive?: boolean; noLinkedParent?: boolean } = {}): Promise<void> {
  const p = norm(path);
  enter("remove", p);
  if (fakeHost.failRemove(p)) throw `failed to remove ${p}: Permission denied`;
  if (options.recursive || options.noLinkedParent) {
    const parent = resolved(parentOf(p), false);
    if (parent !== null && fakeHost.links.has(parent)) {
      throw `cannot remove ${p}: the folder holding it is a symbolic link, which this removal never goes through`;
    }
  }
  const r = resolved(p, false);
  if (r === null) throw blocked("remove", p);
  if (fakeHost.links.delete(r)) return;
  if (fakeHost.files.delete(r)) return;
  if (!fakeHost.dirs.has(r)) throw `failed to remove ${p}: No such file or directory`;
  const under = (x: string) => x.startsWith(`${r}/`);
  const inside = [...fakeHost.files.keys()].filter(under);
  const subdirs = [...fakeHost.dirs].filter(under);
  const links = [...fakeHost.links.keys()].filter(under);
  if (!options.recursive && inside.length + subdirs.length + links.length > 0) throw `failed to remove ${p}: Directory not empty`;
  for (const f of inside) fakeHost.files.delete(f);
  for (const d of subdirs) fakeHost.dirs.delete(d);
  for (const l of links) fakeHost.links.delete(l);
  fakeHost.dirs.delete(r);
}

/** Copies a file whole, replacing a file at the target; like the host's, the copy is all or nothing. */
export async function copyFile(from: string, to: string): Promise<void> {
  const f = norm(from);
  const t = norm(to);
  if (fakeHost.writeGate) await fakeHost.writeGate;
  enter("copy", t);
  const source = resolved(f);
  const text = source === null ? undefined : fakeHost.files.get(source);
  if (text === undefined) throw `failed to copy ${f}: No such file or directory`;
  const target = writeTarget("copy to", t);
  if (fakeHost.failRead(f)) throw `failed to read ${f}: Input/output error`;
  if (fakeHost.failWrite(t)) throw `failed to write ${t}: No space left on device`;
  fakeHost.writes.push(t);
  fakeHost.files.set(target, text);
}

/** Renames a file or link (replacing a file or link at the target) or a folder (to a name not taken) with everything in it. */
export async function rename(from: string, to: string): Promise<void> {
  const f0 = norm(from);
  const t0 = norm(to);
  enter("rename", t0);
  const f = resolved(f0, false);
  const t = resolved(t0, false);
  if (f === null || t === null) throw blocked("rename", f0);
  if (!fakeHost.dirs.has(parentOf(t))) throw `failed to rename ${f0}: No such file or directory`;
  if (fakeHost.failWrite(t0)) throw `failed to rename ${f0}: Read-only file system`;
  const text = fakeHost.files.get(f);
  const link = fakeHost.links.get(f);
  if (text !== undefined || link !== undefined) {
    if (fakeHost.dirs.has(t)) throw `failed to rename ${f0}: Is a directory`;
    fakeHost.files.delete(f);
    fakeHost.links.delete(f);
    fakeHost.files.delete(t);
    fakeHost.links.delete(t);
    if (text !== undefined) fakeHost.files.set(t, text);
    else fakeHost.links.set(t, link as string);
    return;
  }
  if (!fakeHost.dirs.has(f)) throw `failed to rename ${f0}: No such file or directory`;
  if (fakeHost.files.has(t) || fakeHost.dirs.has(t) || fakeHost.links.has(t)) throw `failed to rename ${f0}: File exists`;
  const moved = (p: string) => t + p.slice(f.length);
  const inTree = (p: string) => p === f || p.startsWith(`${f}/`);
  for (const d of [...fakeHost.dirs]) if (inTree(d)) {
    fakeHost.dirs.delete(d);
    fakeHost.dirs.add(moved(d));
  }
  for (const [p, body] of [...fakeHost.files]) if (inTree(p)) {
    fakeHost.files.delete(p);
    fakeHost.files.set(moved(p), body);
  }
  for (const [p, target] of [...fakeHost.links]) if (inTree(p)) {
    fakeHost.links.delete(p);
    fakeHost.links.set(moved(p), target);
  }
}

/** Takes the exclusive lock of a lock file (made when missing, never through a link), as the host's flock. */
export async function lockFile(path: string): Promise<number> {
  const p = norm(path);
  enter("lock", p);
  const r = resolved(p, false);
  if (r === null) throw blocked("lock", p);
  if (fakeHost.links.has(r)) throw `cannot lock ${p}: it is a symbolic link, which is not followed inside this folder`;
  if (!fakeHost.dirs.has(parentOf(r))) throw `cannot lock ${p}: No such file or directory`;
  if (fakeHost.lockedElsewhere.has(r) || [...fakeHost.locks.values()].includes(r)) {
    throw `cannot lock ${p}: another program holds it`;
  }
  if (!fakeHost.files.has(r)) fakeHost.files.set(r, "");
  fakeHost.locks.set(++lastLockId, r);
  return lastLockId;
}

export async function unlockFile(id: number): Promise<void> {
  fakeHost.calls.push({ op: "unlock", path: fakeHost.locks.get(id) ?? "" });
  fakeHost.locks.delete(id);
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
  const removal = (args: Record<string, unknown>) => ({ ...recursive(args), noLinkedParent: args.noLinkedParent === true });
  ipc.on("fs:read_text_file", (a) => readTextFile(text(a.path)));
  ipc.on("fs:write_text_file", (a) => writeTextFile(text(a.path), text(a.text)).then(() => null));
  ipc.on("fs:exists", (a) => exists(text(a.path)));
  ipc.on("fs:entry_kind", (a) => entryKind(text(a.path)));
  ipc.on("fs:lock", (a) => lockFile(text(a.path)));
  ipc.on("fs:unlock", (a) => unlockFile(Number(a.id)).then(() => null));
  ipc.on("fs:mkdir", (a) => mkdir(text(a.path), recursive(a)).then(() => null));
  ipc.on("fs:read_dir", (a) => readDir(text(a.path)));
  ipc.on("fs:remove", (a) => remove(text(a.path), removal(a)).then(() => null));
  ipc.on("fs:copy_file", (a) => copyFile(text(a.from), text(a.to)).then(() => null));
  ipc.on("fs:rename", (a) => rename(text(a.from), text(a.to)).then(() => null));
}

// What this run of the program knows is on disk for each project path, and what the newest backup
// of it holds, from the texts it wrote or read itself. A save uses it to decide whether a backup is
// needed without reading anything back. The program is the only writer of its projects; whatever
// it has not seen (a first save of a run, a failed write) counts as unknown, which means "back up".

/** The stored state of a project: file name ("" for a ".qlp" file) → its text as stored. */
export type StoredState = ReadonlyMap<string, Stored>;

/** A stored text and where its save time lies in it (start and end; both 0 when it has none). */
interface Stored {
  text: string;
  from: number;
  to: number;
}

const onDisk = new Map<string, StoredState>();
const inNewestBackup = new Map<string, StoredState>();

// The manifest's `lastModified` member sits at the manifest's own indentation (two spaces in
// "project.json", four in a ".qlp" file); no text value can hold a raw newline, so the first such
// line is that member.
const SAVE_TIME = /\n {2}(?: {2})?"lastModified": "[^"\\]*"/;

function stored(text: string): Stored {
  const match = SAVE_TIME.exec(text);
  return match ? { text, from: match.index, to: match.index + match[0].length } : { text, from: 0, to: 0 };
}

/** True when two stored texts are equal apart from their save times; compares in place, copying nothing. */
function sameText(a: Stored, b: Stored): boolean {
  if (a.text === b.text) return true;
  if (a.from !== b.from || a.text.length - a.to !== b.text.length - b.to) return false;
  return a.text.slice(0, a.from) === b.text.slice(0, b.from) && a.text.slice(a.to) === b.text.slice(b.to);
}

function key(path: string): string {
  return path.replace(/[\\/]+$/, "");
}

function stateOf(files: ReadonlyMap<string, string>): StoredState {
  const state = new Map<string, Stored>();
  for (const [name, text] of files) state.set(name, stored(text));
  return state;
}

function sameState(a: StoredState | undefined, b: StoredState | undefined): boolean {
  if (!a || !b || a.size !== b.size) return false;
  for (const [name, text] of a) {
    const other = b.get(name);
    if (!other || !sameText(text, other)) return false;
  }
  return true;
}

/** Projects remembered at most; the texts are kept whole, and a forgotten one only costs a backup. */
const MAX_REMEMBERED = 4;

/** Notes what is on disk at the path after a write or read (texts as stored); null forgets it. */
export function rememberOnDisk(path: string, files: ReadonlyMap<string, string> | null): void {
  const k = key(path);
  onDisk.delete(k);
  if (files === null) return;
  onDisk.set(k, stateOf(files));
  for (const old of onDisk.keys()) {
    if (onDisk.size <= MAX_REMEMBERED) break;
    onDisk.delete(old);
    inNewestBackup.delete(old);
  }
}

/** Notes that the newest backup of the path holds what was on disk (after a backup); false forgets it. */
export function rememberBackupOfDisk(path: string, madeNow: boolean): void {
  const disk = onDisk.get(key(path));
  if (madeNow && disk) inNewestBackup.set(key(path), disk);
  else inNewestBackup.delete(key(path));
}

/** Forgets what the newest backup holds (a pruning that may have removed it). */
export function forgetNewestBackup(path: string): void {
  inNewestBackup.delete(key(path));
}

/**
 * True unless overwriting the path with `next` can lose nothing: the state on disk is known and
 * either its newest backup already holds it or, when that backup is not known, `next` equals it.
 */
export function backupNeeded(path: string, next: ReadonlyMap<string, string> | null): boolean {
  const disk = onDisk.get(key(path));
  if (!disk) return true;
  const backup = inNewestBackup.get(key(path));
  if (backup) return !sameState(disk, backup);
  return next === null || !sameState(disk, stateOf(next));
}

/** Forgets everything (tests start each case from an unknown disk). */
export function forgetDiskStates(): void {
  onDisk.clear();
  inNewestBackup.clear();
}

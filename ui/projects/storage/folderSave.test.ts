import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { listBackups, restoreBackup } from "./backups";
import { forgetDiskStates } from "./diskState";
import { fakeHost, putFile } from "../../testing/fakeHost";
import { PENDING_SAVE_FILE } from "./folderSave";
import { loadProject, saveProject } from "./projectFile";
import { FOLDER_LOCK_FILE } from "./projectLock";
import type { LoadedProject, ProjectManifest, SceneRecord } from "./projectFormat";

vi.mock("../../host", async () => await import("../../testing/fakeHost"));

const node = (id: string) => ({ id, label: id, icon: "FileText", depth: 1 });
const scene = (id: string, content: string): SceneRecord => ({ id, title: id, content, notes: "", wordCount: 1 });

function oldState(): [ProjectManifest, SceneRecord[]] {
  return [
    { id: "p1", name: "Old", mode: "book", tree: ["s1", "s2", "s3"].map(node) },
    [scene("s1", "<p>old one</p>"), scene("s2", "<p>old two</p>"), scene("s3", "<p>old three</p>")],
  ];
}

/** The new state changes two pages, deletes one and adds one. */
function newState(): [ProjectManifest, SceneRecord[]] {
  return [
    { id: "p1", name: "New", mode: "book", tree: ["s1", "s3", "s4"].map(node) },
    [scene("s1", "<p>new one</p>"), scene("s3", "<p>new three</p>"), scene("s4", "<p>new four</p>")],
  ];
}

/** What an opening shows: the name and every page read, by id. */
function shown(loaded: LoadedProject | null): string {
  if (!loaded) return "nothing";
  const pages = [...loaded.scenes].sort((a, b) => (a.id < b.id ? -1 : 1)).map((s) => `${s.id}=${s.content}`);
  return `${loaded.manifest.name}: ${pages.join(" ")}`;
}

const OLD = "Old: s1=<p>old one</p> s2=<p>old two</p> s3=<p>old three</p>";
const NEW = "New: s1=<p>new one</p> s3=<p>new three</p> s4=<p>new four</p>";
const CHANGES = new Set(["write", "copy", "rename", "remove", "mkdir", "lock"]);

let clock = Date.parse("2026-02-23T10:00:00.000Z");
function tick(): void {
  vi.setSystemTime(new Date((clock += 7)));
}

/** A disk holding the old project, saved twice so that it has a backup, as a running program left it. */
async function arrangeOld(path: string): Promise<void> {
  fakeHost.reset();
  fakeHost.dirs.add("/p");
  await saveProject(path, ...oldState());
  tick();
  await saveProject(path, ...oldState());
  tick();
  fakeHost.calls = [];
}

/** The indexes in `calls` of the calls of one save that change the disk. */
async function changingCallsOfNewSave(path: string): Promise<number[]> {
  await arrangeOld(path);
  await saveProject(path, ...newState());
  return fakeHost.calls.flatMap((c, i) => (CHANGES.has(c.op) ? [i] : []));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"], now: clock });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe.each(["/p/book", "/p/book.qlp"])("a save of %s cut short at any change", (path) => {
  it.each([
    ["that one call fails", false],
    ["the program dies there (every later call fails too)", true],
  ])("leaves the old project or the new one when %s, and the next opening shows it whole", async (_how, dies) => {
    const changing = await changingCallsOfNewSave(path);
    expect(changing.length).toBeGreaterThan(path.endsWith(".qlp") ? 2 : 8);
    const outcomes = new Set<string>();
    for (const failing of changing) {
      await arrangeOld(path);
      let index = -1;
      fakeHost.failCall = () => {
        index++;
        return dies ? index >= failing : index === failing;
      };
      await saveProject(path, ...newState()).catch(() => undefined);
      fakeHost.failCall = () => false;
      if (dies) forgetDiskStates(); // a new run remembers nothing of the disk
      const seen = shown(await loadProject(path));
      expect([OLD, NEW], `failing change #${failing}`).toContain(seen);
      outcomes.add(seen);
      // No leftover stays or is read, every listed backup is whole, and the next save goes through.
      const names = [...fakeHost.files.keys()].map((f) => f.slice(f.lastIndexOf("/") + 1));
      expect(names.filter((n) => n.endsWith(".staged") || n === PENDING_SAVE_FILE)).toEqual([]);
      for (const backup of await listBackups(path)) {
        const inside = path.endsWith(".qlp") ? `${path}.backups/${backup}.qlp` : `${path}/_backups/${backup}/project.json`;
        expect(fakeHost.files.has(inside)).toBe(true);
      }
      tick();
      await saveProject(path, ...newState());
      expect(shown(await loadProject(path))).toBe(NEW);
    }
    // Early failures keep the old project; in a folder, late ones (after the marker) give the new
    // one, while the one write of a ".qlp" file is its last change.
    expect(outcomes).toEqual(new Set(path.endsWith(".qlp") ? [OLD] : [OLD, NEW]));
  });
});

describe("opening a folder after an interrupted save", () => {
  const LOCK = `/f/${FOLDER_LOCK_FILE}`;
  /** The folder's files but its lock file, which the lock makes empty and nothing reads. */
  const projectFiles = () => new Map([...fakeHost.files].filter(([f]) => f !== LOCK));
  beforeEach(() => {
    fakeHost.reset();
    putFile("/f/project.json", JSON.stringify({ id: "p", name: "Old", mode: "book", lastModified: "x", tree: [] }));
    putFile("/f/scene_a.json", JSON.stringify({ id: "a", content: "<p>old a</p>" }));
    putFile("/f/scene_gone.json", JSON.stringify({ id: "gone", content: "<p>deleted page</p>" }));
    putFile("/f/.scene_a.json.mjk3v2q1a0b9c.staged", JSON.stringify({ id: "a", content: "<p>new a</p>" }));
    putFile("/f/.project.json.mjk3v2q1a0b9c.staged", JSON.stringify({ id: "p", name: "New", mode: "book", lastModified: "y", tree: [] }));
  });

  it("finishes the switch its marker records before reading", async () => {
    const renames = [
      [".scene_a.json.mjk3v2q1a0b9c.staged", "scene_a.json"],
      [".project.json.mjk3v2q1a0b9c.staged", "project.json"],
    ];
    putFile(`/f/${PENDING_SAVE_FILE}`, JSON.stringify({ renames, removals: ["scene_gone.json"] }));
    expect(shown(await loadProject("/f"))).toBe("New: a=<p>new a</p>");
    expect([...projectFiles().keys()].sort()).toEqual(["/f/project.json", "/f/scene_a.json"]);
    expect(fakeHost.locks.size).toBe(0);
  });

  it("without a marker removes the staged files and reads the old project", async () => {
    expect(shown(await loadProject("/f"))).toBe("Old: a=<p>old a</p> gone=<p>deleted page</p>");
    expect([...fakeHost.files.keys()].some((f) => f.endsWith(".staged"))).toBe(false);
  });

  it.each([
    ["a target outside the folder", { renames: [[".scene_a.json.mjk3v2q1a0b9c.staged", "../elsewhere.json"]], removals: [] }],
    ["a source that is no staged file", { renames: [["project.json", "scene_a.json"]], removals: [] }],
    ["a removal of a file that is no scene file", { renames: [], removals: ["project.json"] }],
    ["a marker that is no JSON", "{"],
  ])("refuses a marker with %s and changes nothing", async (_what, marker) => {
    putFile(`/f/${PENDING_SAVE_FILE}`, typeof marker === "string" ? marker : JSON.stringify(marker));
    const before = new Map(fakeHost.files);
    await expect(loadProject("/f")).rejects.toThrow(/unfinished save/);
    expect(projectFiles()).toEqual(before);
    expect(fakeHost.locks.size).toBe(0);
  });

  it.each([
    ["its marker", true],
    ["its staged files, before its marker", false],
  ])("while another program is saving it, with %s on disk, fails naming the folder and writes nothing", async (_what, marked) => {
    const renames = [
      [".scene_a.json.mjk3v2q1a0b9c.staged", "scene_a.json"],
      [".project.json.mjk3v2q1a0b9c.staged", "project.json"],
    ];
    if (marked) putFile(`/f/${PENDING_SAVE_FILE}`, JSON.stringify({ renames, removals: ["scene_gone.json"] }));
    fakeHost.lockedElsewhere.add(LOCK);
    const before = new Map(fakeHost.files);
    fakeHost.calls = [];
    await expect(loadProject("/f")).rejects.toThrow(/Another Quillary window is saving "\/f" at this moment, so it was not opened/);
    expect(fakeHost.files).toEqual(before);
    expect(fakeHost.calls.filter((c) => CHANGES.has(c.op) && c.op !== "lock")).toEqual([]);
    // Once that save is over, the opening finishes or tidies what it left.
    fakeHost.lockedElsewhere.clear();
    expect(shown(await loadProject("/f"))).toBe(marked ? "New: a=<p>new a</p>" : "Old: a=<p>old a</p> gone=<p>deleted page</p>");
    expect([...projectFiles().keys()].some((f) => f.endsWith(".staged") || f.endsWith(PENDING_SAVE_FILE))).toBe(false);
  });

  it("reads a folder with nothing left over without the lock, also while another program holds it", async () => {
    for (const f of [...fakeHost.files.keys()]) if (f.endsWith(".staged")) fakeHost.files.delete(f);
    fakeHost.lockedElsewhere.add(LOCK);
    fakeHost.calls = [];
    expect(shown(await loadProject("/f"))).toBe("Old: a=<p>old a</p> gone=<p>deleted page</p>");
    expect(fakeHost.calls.filter((c) => CHANGES.has(c.op))).toEqual([]);
    expect(fakeHost.files.has(LOCK)).toBe(false);
  });

  it("reads leftovers as they stand where no lock file can be made", async () => {
    fakeHost.failCall = (op) => op === "lock";
    expect(shown(await loadProject("/f"))).toBe("Old: a=<p>old a</p> gone=<p>deleted page</p>");
    expect([...fakeHost.files.keys()].filter((f) => f.endsWith(".staged"))).toHaveLength(2);
  });
});

describe("backups cut short", () => {
  beforeEach(() => fakeHost.reset());

  it("a folder backup cut short is neither listed nor counted, and the next save removes it", async () => {
    fakeHost.dirs.add("/p");
    await saveProject("/p/book", ...oldState());
    for (let i = 0; i < 20; i++) putFile(`/p/book/_backups/2026-01-${String(i + 1).padStart(2, "0")}T00-00-00-000Z/project.json`, "{}");
    putFile("/p/book/_backups/.2026-02-01T00-00-00-000Z.partial/scene_s1.json", "{}");
    expect(await listBackups("/p/book")).toHaveLength(20);
    expect((await listBackups("/p/book")).some((n) => n.includes("partial"))).toBe(false);
    tick();
    await saveProject("/p/book", ...newState());
    const kept = await listBackups("/p/book");
    // 20 real ones plus the new backup, less the oldest: the remains did not count.
    expect(kept).toHaveLength(20);
    expect(kept.at(-1)).toBe("2026-01-02T00-00-00-000Z");
    expect([...fakeHost.dirs].some((d) => d.includes(".partial"))).toBe(false);
  });
});

describe("what a marker can prove", () => {
  /** The folder as a save that died right after writing its marker left it. */
  async function cutAfterMarker(): Promise<void> {
    await arrangeOld("/p/book");
    fakeHost.failCall = (op, path) => op === "rename" && !path.includes("/_backups/");
    await saveProject("/p/book", ...newState()).catch(() => undefined);
    fakeHost.failCall = () => false;
    forgetDiskStates();
    expect(fakeHost.files.has(`/p/book/${PENDING_SAVE_FILE}`)).toBe(true);
  }
  const staged = () => [...fakeHost.files.keys()].filter((f) => f.endsWith(".staged"));

  it("replays a change whose staged files are all there, and one cut short halfway through its renames", async () => {
    await cutAfterMarker();
    expect(shown(await loadProject("/p/book"))).toBe(NEW);
    await cutAfterMarker();
    let renames = 0;
    fakeHost.failCall = (op) => op === "rename" && ++renames > 2;
    await expect(loadProject("/p/book")).rejects.toBeTruthy();
    fakeHost.failCall = () => false;
    expect(shown(await loadProject("/p/book"))).toBe(NEW);
  });

  it.each([
    ["its staged files are gone (a copy without hidden files)", () => staged().forEach((f) => fakeHost.files.delete(f)), "is missing"],
    ["a staged file holds other text", () => fakeHost.files.set(staged()[0], "{}"), "does not hold what the save wrote"],
  ])("refuses a marker when %s, names the file, says what to do and changes nothing", async (_what, spoil, reason) => {
    await cutAfterMarker();
    spoil();
    const before = new Map(fakeHost.files);
    const refused = loadProject("/p/book");
    await expect(refused).rejects.toThrow(`The unfinished save recorded in "/p/book/${PENDING_SAVE_FILE}" cannot be completed`);
    await expect(refused).rejects.toThrow(reason);
    await expect(refused).rejects.toThrow(`move "${PENDING_SAVE_FILE}" out of it`);
    await expect(saveProject("/p/book", ...newState())).rejects.toThrow(/cannot be completed/);
    expect(fakeHost.files).toEqual(before);
  });

  it("finishes a marker of the earlier form only while every staged file is there", async () => {
    await cutAfterMarker();
    const markerPath = `/p/book/${PENDING_SAVE_FILE}`;
    const { renames, removals } = JSON.parse(fakeHost.files.get(markerPath)!);
    fakeHost.files.set(markerPath, JSON.stringify({ renames, removals }));
    const withAll = new Map(fakeHost.files);
    fakeHost.files.delete(`/p/book/${renames[0][0]}`);
    const before = new Map(fakeHost.files);
    await expect(loadProject("/p/book")).rejects.toThrow(/is missing/);
    expect(fakeHost.files).toEqual(before);
    fakeHost.files = withAll;
    expect(shown(await loadProject("/p/book"))).toBe(NEW);
  });
});

describe("a backup holds the project's own files only", () => {
  it("leaves hidden and other files out, so a restore brings back a folder that opens and saves", async () => {
    await arrangeOld("/p/book");
    putFile("/p/book/._project.json", "\u0000resource fork");
    putFile("/p/book/._scene_s1.json", "\u0000resource fork");
    putFile("/p/book/notes.json", "{}");
    await saveProject("/p/book", ...newState());
    const [newest] = await listBackups("/p/book");
    const inBackup = [...fakeHost.files.keys()].filter((f) => f.startsWith(`/p/book/_backups/${newest}/`)).map((f) => f.slice(f.lastIndexOf("/") + 1));
    expect(inBackup.sort()).toEqual(["project.json", "scene_s1.json", "scene_s2.json", "scene_s3.json"]);
    // A backup made by an earlier version may hold such a file: the restore leaves it out too.
    putFile(`/p/book/_backups/${newest}/._project.json`, "\u0000resource fork");
    tick();
    await restoreBackup("/p/book", newest);
    // The old pages are back; a scene file made after the backup stays, as restores leave them.
    expect(shown(await loadProject("/p/book"))).toBe(`${OLD} s4=<p>new four</p>`);
    expect(fakeHost.files.has("/p/book/._project.json")).toBe(true); // the user's own file, untouched
    tick();
    await saveProject("/p/book", ...newState());
    expect(shown(await loadProject("/p/book"))).toBe(NEW);
  });
});

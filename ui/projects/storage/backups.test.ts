import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, putFile, putLink } from "../../testing/fakeHost";
import { formatBackupName, listBackups, pruneBackups, restoreBackup } from "./backups";
import { loadProject, saveProject } from "./projectFile";

vi.mock("../../host", async () => await import("../../testing/fakeHost"));

const FILE = "/d/book.qlp";
const DIR = "/d/book.qlp.backups";
const qlp = (content: string) => JSON.stringify({ format: "qlp", manifest: { lastModified: "x" }, scenes: [{ content }] });

beforeEach(() => {
  fakeHost.reset();
  vi.useFakeTimers({ toFake: ["Date"], now: Date.parse("2026-03-01T12:00:00.000Z") });
});

describe("restoring a project file", () => {
  it("copies the backup over the file after backing up the current state", async () => {
    putFile(FILE, qlp("now"));
    putFile(`${DIR}/2026-02-23T10-15-30-123Z.qlp`, qlp("then"));
    await restoreBackup(FILE, "2026-02-23T10-15-30-123Z");
    expect(fakeHost.files.get(FILE)).toBe(qlp("then"));
    const [newest] = await listBackups(FILE);
    expect(fakeHost.files.get(`${DIR}/${newest}.qlp`)).toBe(qlp("now"));
  });

  it("works when the project file itself is missing", async () => {
    putFile(`${DIR}/2026-02-23T10-15-30-123Z.qlp`, qlp("then"));
    await restoreBackup(FILE, "2026-02-23T10-15-30-123Z");
    expect(fakeHost.files.get(FILE)).toBe(qlp("then"));
    expect(await listBackups(FILE)).toEqual(["2026-02-23T10-15-30-123Z"]);
  });

  it("fails for a name without a backup and changes nothing", async () => {
    putFile(FILE, qlp("now"));
    await expect(restoreBackup(FILE, "2020-01-01T00-00-00-000Z")).rejects.toThrow("Backup not found: 2020-01-01T00-00-00-000Z");
    expect(fakeHost.files.get(FILE)).toBe(qlp("now"));
  });

  it.each(["../../etc/passwd", "a/b", "a\\b", ".", "..", ""])("refuses the name %j", async (name) => {
    putFile(FILE, qlp("now"));
    putFile("/etc/passwd.qlp", qlp("evil"));
    await expect(restoreBackup(FILE, name)).rejects.toThrow(/Invalid backup name/);
    expect(fakeHost.files.get(FILE)).toBe(qlp("now"));
  });
});

describe("restoring a project folder", () => {
  it("copies the backup's files and leaves newer scene files in place", async () => {
    putFile("/p/project.json", '{"name":"now"}');
    putFile("/p/scene_new.json", "{}");
    putFile("/p/_backups/2026-02-01T00-00-00-000Z/project.json", '{"name":"then"}');
    await restoreBackup("/p", "2026-02-01T00-00-00-000Z");
    expect(fakeHost.files.get("/p/project.json")).toBe('{"name":"then"}');
    expect(fakeHost.files.has("/p/scene_new.json")).toBe(true);
    expect(await listBackups("/p")).toHaveLength(2);
  });
});

describe("listing and pruning", () => {
  beforeEach(() => {
    for (const n of ["2026-01-01T00-00-00-000Z", "2026-01-03T00-00-00-000Z", "2026-01-02T00-00-00-000Z"]) putFile(`${DIR}/${n}.qlp`, "{}");
    putFile(`${DIR}/notes.txt`, "mine");
    putFile(`${DIR}/UPPER.QLP`, "{}");
  });

  it("lists only .qlp files, newest first", async () => {
    expect(await listBackups(FILE)).toEqual(["2026-01-03T00-00-00-000Z", "2026-01-02T00-00-00-000Z", "2026-01-01T00-00-00-000Z"]);
  });

  it("removes the oldest backups and nothing else", async () => {
    await pruneBackups(FILE, 1);
    expect([...fakeHost.files.keys()].filter((f) => f.startsWith(DIR)).sort()).toEqual([
      `${DIR}/2026-01-03T00-00-00-000Z.qlp`,
      `${DIR}/UPPER.QLP`,
      `${DIR}/notes.txt`,
    ]);
  });

  it("gives an empty list without a backup folder", async () => {
    expect(await listBackups("/elsewhere.qlp")).toEqual([]);
    expect(await listBackups("/folder")).toEqual([]);
  });
});

describe("backup labels", () => {
  it("shows the encoded time in the locale's form", () => {
    expect(formatBackupName("2026-02-23T10-15-30-123Z")).toBe(new Date(Date.UTC(2026, 1, 23, 10, 15, 30)).toLocaleString());
  });

  it.each(["old", "2026-13-45T99-00-00-000Z"])("shows %s unchanged", (name) => {
    expect(formatBackupName(name)).toBe(name);
  });
});

describe("only the program's own backups are touched", () => {
  const manifest = () => ({ id: "p", name: "Book", mode: "book", tree: [] as never[] });
  const pages = (n: number) => [{ id: "s1", title: "s1", content: `<p>state ${n}</p>`, notes: "", wordCount: 2 }];
  let time = Date.parse("2026-03-01T12:00:00.000Z");
  let state = 0;
  /** Saves that each change the project, so each backs up what is on disk. */
  async function saveTimes(path: string, count: number): Promise<void> {
    for (let i = 0; i < count; i++) {
      vi.setSystemTime((time += 1000));
      await saveProject(path, manifest(), pages(++state));
    }
  }

  it("a user's own entries in the backup folders survive 25 saves and are neither listed nor restored", async () => {
    putFile("/p/_backups/My notes/plan.txt", "mine");
    putFile("/p/_backups/old/project.json", "{}");
    putFile("/p/_backups/2026-01-01T00-00-00-000Z-copy/project.json", "{}");
    putFile("/p/_backups/readme.txt", "mine");
    putFile(`${DIR}/mine.qlp`, "mine");
    putFile(`${DIR}/2026-01-01T00-00-00-000Z.qlp.txt`, "mine");
    await saveTimes("/p", 25);
    await saveTimes(FILE, 25);
    for (const path of ["/p", FILE]) {
      const names = await listBackups(path);
      expect(names).toHaveLength(20);
      expect(names.every((n) => /^\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}-\d{3}Z$/.test(n))).toBe(true);
    }
    for (const kept of ["/p/_backups/My notes/plan.txt", "/p/_backups/old/project.json", "/p/_backups/readme.txt",
      "/p/_backups/2026-01-01T00-00-00-000Z-copy/project.json", `${DIR}/mine.qlp`, `${DIR}/2026-01-01T00-00-00-000Z.qlp.txt`]) {
      expect(fakeHost.files.has(kept), kept).toBe(true);
    }
    await expect(restoreBackup("/p", "old")).rejects.toThrow("Backup not found: old");
    await expect(restoreBackup(FILE, "mine")).rejects.toThrow("Backup not found: mine");
  });

  it.each([
    ["a project folder's _backups", "/p", "/p/_backups"],
    ["a project file's backup folder", FILE, DIR],
  ])("%s that is a link is never followed: the save fails as a failed backup, nothing outside changes", async (_what, path, backupDir) => {
    fakeHost.dirs.add("/d");
    await saveTimes(path, 1); // a project on disk, so the next save backs up
    for (let i = 0; i < 25; i++) {
      if (path === FILE) putFile(`/user/projects/2026-01-${String(i + 1).padStart(2, "0")}T00-00-00-000Z.qlp`, `project ${i}`);
      else putFile(`/user/projects/2026-01-${String(i + 1).padStart(2, "0")}T00-00-00-000Z/project.json`, `folder ${i}`);
    }
    putLink(backupDir, "/user/projects");
    const outside = new Map([...fakeHost.files].filter(([f]) => f.startsWith("/user/")));
    const outsideDirs = [...fakeHost.dirs].filter((d) => d.startsWith("/user")).sort();
    const project = new Map([...fakeHost.files].filter(([f]) => f.startsWith(path)));

    await expect(saveTimes(path, 3)).rejects.toThrow(/symbolic link/);
    await expect(listBackups(path)).rejects.toThrow(/symbolic link/);
    await expect(restoreBackup(path, "2026-01-01T00-00-00-000Z")).rejects.toThrow(/symbolic link/);
    await pruneBackups(path, 0);

    expect(new Map([...fakeHost.files].filter(([f]) => f.startsWith("/user/")))).toEqual(outside);
    expect([...fakeHost.dirs].filter((d) => d.startsWith("/user")).sort()).toEqual(outsideDirs);
    expect(new Map([...fakeHost.files].filter(([f]) => f.startsWith(path)))).toEqual(project);
    expect(fakeHost.links.get(backupDir)).toBe("/user/projects");
  });

  it.each([
    ["a project folder's _backups", "/p", "/p/_backups", "/project.json"],
    ["a project file's backup folder", FILE, DIR, ".qlp"],
  ])("%s swapped for a link after its listing: the pruning removes nothing behind the link", async (_what, path, backupDir, tail) => {
    const names = ["2026-01-01T00-00-00-000Z", "2026-01-02T00-00-00-000Z"];
    for (const name of names) {
      putFile(`${backupDir}/${name}${tail}`, "ours");
      putFile(`/user/projects/${name}${tail}`, "not ours");
    }
    const outside = new Map([...fakeHost.files].filter(([f]) => f.startsWith("/user/")));
    fakeHost.failCall = (op) => {
      if (op === "remove" && !fakeHost.links.has(backupDir)) {
        for (const f of [...fakeHost.files.keys()]) if (f.startsWith(`${backupDir}/`)) fakeHost.files.delete(f);
        for (const d of [...fakeHost.dirs]) if (d === backupDir || d.startsWith(`${backupDir}/`)) fakeHost.dirs.delete(d);
        putLink(backupDir, "/user/projects");
      }
      return false;
    };
    await expect(pruneBackups(path, 0)).rejects.toThrow(/symbolic link/);
    expect(new Map([...fakeHost.files].filter(([f]) => f.startsWith("/user/")))).toEqual(outside);
  });

  it("links inside a backup folder are neither listed, pruned nor restored from", async () => {
    putFile("/user/elsewhere/project.json", '{"name":"not mine"}');
    putFile("/user/other.qlp", "not mine");
    putLink("/p/_backups/2026-01-01T00-00-00-000Z", "/user/elsewhere");
    putLink(`${DIR}/2026-01-01T00-00-00-000Z.qlp`, "/user/other.qlp");
    putFile("/p/_backups/2026-01-02T00-00-00-000Z/project.json", '{"name":"then"}');
    putLink("/p/_backups/2026-01-02T00-00-00-000Z/scene_x.json", "/user/other.qlp");
    putFile("/p/_backups/2026-01-02T00-00-00-000Z/._project.json", "resource fork");
    putFile("/p/project.json", '{"name":"now"}');

    expect(await listBackups("/p")).toEqual(["2026-01-02T00-00-00-000Z"]);
    expect(await listBackups(FILE)).toEqual([]);
    await pruneBackups("/p", 1);
    await pruneBackups(FILE, 0);
    expect(fakeHost.links.size).toBe(3);
    await expect(restoreBackup(FILE, "2026-01-01T00-00-00-000Z")).rejects.toThrow("Backup not found");
    await expect(restoreBackup("/p", "2026-01-01T00-00-00-000Z")).rejects.toThrow("Backup not found");

    // A backup's own files come back; its link and its hidden file do not.
    putFile("/p/_backups/2026-01-03T00-00-00-000Z/project.json", '{"name":"then"}');
    putLink("/p/_backups/2026-01-03T00-00-00-000Z/scene_x.json", "/user/other.qlp");
    putFile("/p/_backups/2026-01-03T00-00-00-000Z/._project.json", "resource fork");
    await restoreBackup("/p", "2026-01-03T00-00-00-000Z");
    expect(fakeHost.files.get("/p/project.json")).toBe('{"name":"then"}');
    expect(fakeHost.files.has("/p/scene_x.json")).toBe(false);
    expect(fakeHost.files.has("/p/._project.json")).toBe(false);
    expect(fakeHost.files.get("/user/other.qlp")).toBe("not mine");
  });
});

describe("one writer at a time, across programs", () => {
  const manifest = () => ({ id: "p", name: "Book", mode: "book", tree: [] as never[] });
  const pages = [{ id: "s1", title: "s1", content: "<p>new</p>", notes: "", wordCount: 1 }];

  it.each([
    ["a project folder", "/p", "/p/.quillary.lock"],
    ["a project file", FILE, "/d/.book.qlp.lock"],
  ])("a save or restore of %s that another program is writing fails at once and writes nothing", async (_what, path, lock) => {
    fakeHost.dirs.add("/p");
    fakeHost.dirs.add("/d");
    await saveProject(path, manifest(), pages);
    expect(fakeHost.locks.size).toBe(0);
    const before = new Map(fakeHost.files);
    fakeHost.lockedElsewhere.add(lock);
    fakeHost.calls = [];
    await expect(saveProject(path, manifest(), pages)).rejects.toThrow(/Another Quillary window is writing .* nothing was written/);
    await expect(restoreBackup(path, "2026-01-01T00-00-00-000Z")).rejects.toThrow(/Backup not found|Another Quillary/);
    expect(fakeHost.files).toEqual(before);
    expect(fakeHost.calls.filter((c) => ["write", "copy", "rename", "remove", "mkdir"].includes(c.op))).toEqual([]);
    // Once the other program is done, the save goes through; the lock file is never taken for a page.
    fakeHost.lockedElsewhere.clear();
    await saveProject(path, manifest(), pages);
    expect((await loadProject(path))?.scenes.map((s) => s.id)).toEqual(["s1"]);
    expect(fakeHost.locks.size).toBe(0);
  });

  it("a failed save lets the lock go", async () => {
    fakeHost.dirs.add("/d");
    fakeHost.failWrite = () => true;
    await expect(saveProject(FILE, manifest(), pages)).rejects.toBeTruthy();
    expect(fakeHost.locks.size).toBe(0);
  });
});

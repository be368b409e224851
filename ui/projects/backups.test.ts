import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, putFile } from "../testing/fakeHost";
import { formatBackupName, listBackups, pruneBackups, restoreBackup } from "./backups";

vi.mock("../host", async () => await import("../testing/fakeHost"));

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

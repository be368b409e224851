import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import essayQlp from "../fixtures/essay.qlp?raw";
import folderManifest from "../fixtures/project.json?raw";
import folderScene from "../fixtures/scene_chapter-1.json?raw";
import { fakeHost, putFile } from "../../testing/fakeHost";
import { listBackups } from "./backups";
import { loadProject, pickSaveLocation, saveProject } from "./projectFile";
import type { ProjectManifest, SceneRecord } from "./projectFormat";

vi.mock("../../host", async () => await import("../../testing/fakeHost"));

function manifest(name = "Book"): ProjectManifest {
  return { id: "p1", name, mode: "book", createdAt: "2026-01-01", tree: [{ id: "s1", label: "S1", icon: "FileText", depth: 1 }] };
}

function scene(content: string, id = "s1"): SceneRecord {
  return { id, title: "S1", content, notes: "", wordCount: 1 };
}

let clock = Date.parse("2026-02-23T10:00:00.000Z");
beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  vi.useFakeTimers({ toFake: ["Date"], now: clock });
});
afterEach(() => vi.useRealTimers());

/** Moves the clock on by a millisecond, so the next backup gets a name of its own. */
function tick(): void {
  vi.setSystemTime(new Date(++clock));
}

describe("saving and loading a .qlp file", () => {
  it("writes the file form exactly and reads it back", async () => {
    const m = manifest();
    await saveProject("/d/book.qlp", m, [scene("<p>a</p>")]);
    const text = fakeHost.files.get("/d/book.qlp")!;
    expect(text.endsWith("]\n}")).toBe(true);
    expect(JSON.parse(text).manifest.lastModified).toBe(m.lastModified);
    const loaded = await loadProject("/d/book.qlp");
    expect(loaded?.scenes[0].content).toBe("<p>a</p>");
  });

  it("the 22nd save leaves the 20 newest backups", async () => {
    for (let i = 1; i <= 22; i++) {
      tick();
      await saveProject("/d/book.qlp", manifest(), [scene(`<p>${i}</p>`)]);
    }
    const names = await listBackups("/d/book.qlp");
    expect(names).toHaveLength(20);
    // The newest backup holds save 21, the oldest kept one save 2 (save 1's copy was pruned).
    const text = (n: string) => JSON.parse(fakeHost.files.get(`/d/book.qlp.backups/${n}.qlp`)!).scenes[0].content;
    expect(text(names[0])).toBe("<p>21</p>");
    expect(text(names[19])).toBe("<p>2</p>");
  });

  it.each(["/d/book.qlp", "/d/folder"])("an unchanged save of %s makes no backup, so idle auto-saves keep the history", async (path) => {
    for (const content of ["<p>a</p>", "<p>b</p>", "<p>b</p>", "<p>b</p>", "<p>b</p>"]) {
      tick();
      await saveProject(path, manifest(), [scene(content)]);
    }
    // Backups: a (before the 2nd save) and b (before the 3rd); the idle saves add none.
    expect(await listBackups(path)).toHaveLength(2);
  });

  it.each([
    ["the same state makes none", "<p>a</p>", 0],
    ["a changed state backs up what was opened", "<p>b</p>", 1],
  ])("the first save after opening a file: %s", async (_what, content, backups) => {
    await saveProject("/d/book.qlp", manifest(), [scene("<p>a</p>")]);
    const opened = fakeHost.files.get("/d/book.qlp")!;
    fakeHost.reset(); // a new run: it knows only what it reads
    fakeHost.dirs.add("/d");
    putFile("/d/book.qlp", opened);
    await loadProject("/d/book.qlp");
    tick();
    await saveProject("/d/book.qlp", manifest(), [scene(content)]);
    const names = await listBackups("/d/book.qlp");
    expect(names).toHaveLength(backups);
    if (backups) expect(fakeHost.files.get(`/d/book.qlp.backups/${names[0]}.qlp`)).toBe(opened);
    expect(fakeHost.calls.some((c) => c.op === "read" && c.path.includes(".backups"))).toBe(false);
  });

  it("an unreadable old backup does not block the save", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await saveProject("/d/book.qlp", manifest(), [scene("<p>1</p>")]);
    tick();
    await saveProject("/d/book.qlp", manifest(), [scene("<p>2</p>")]);
    fakeHost.failRead = (p) => p.includes(".backups/");
    tick();
    await saveProject("/d/book.qlp", manifest(), [scene("<p>3</p>")]);
    expect(JSON.parse(fakeHost.files.get("/d/book.qlp")!).scenes[0].content).toBe("<p>3</p>");
  });

  it("a failed write leaves the previous file and its backups untouched", async () => {
    await saveProject("/d/book.qlp", manifest(), [scene("<p>old</p>")]);
    const before = fakeHost.files.get("/d/book.qlp");
    fakeHost.failWrite = (p) => p === "/d/book.qlp";
    tick();
    await expect(saveProject("/d/book.qlp", manifest(), [scene("<p>new</p>")])).rejects.toMatch(/No space left/);
    expect(fakeHost.files.get("/d/book.qlp")).toBe(before);
    expect(await listBackups("/d/book.qlp")).toHaveLength(1);
  });

  it("a failed backup fails the save before the file is touched", async () => {
    await saveProject("/d/book.qlp", manifest(), [scene("<p>old</p>")]);
    const before = fakeHost.files.get("/d/book.qlp");
    fakeHost.failWrite = (p) => p.includes(".backups/");
    await expect(saveProject("/d/book.qlp", manifest(), [scene("<p>new</p>")])).rejects.toBeTruthy();
    expect(fakeHost.files.get("/d/book.qlp")).toBe(before);
  });

  it("a pruning failure after the write is logged and the save succeeds", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    for (let i = 0; i < 21; i++) {
      tick();
      await saveProject("/d/book.qlp", manifest(), [scene(`<p>${i}</p>`)]);
    }
    fakeHost.failRemove = () => true;
    tick();
    await expect(saveProject("/d/book.qlp", manifest(), [scene("<p>last</p>")])).resolves.toBeUndefined();
    expect(JSON.parse(fakeHost.files.get("/d/book.qlp")!).scenes[0].content).toBe("<p>last</p>");
    expect(log).toHaveBeenCalled();
  });
});

describe("saving and loading a project folder", () => {
  it("reads a hand-written folder and writes the same files back", async () => {
    putFile("/p/Folder Book/project.json", folderManifest);
    putFile("/p/Folder Book/scene_chapter-1.json", folderScene);
    const loaded = (await loadProject("/p/Folder Book"))!;
    expect(loaded.scenes).toHaveLength(1);
    loaded.manifest.lastModified = undefined;
    fakeHost.reset();
    await saveProject("/p/Folder Book", loaded.manifest, loaded.scenes);
    const written = JSON.parse(fakeHost.files.get("/p/Folder Book/project.json")!);
    expect(Object.keys(written)).toEqual(["id", "name", "mode", "createdAt", "lastModified", "tree"]);
    expect(fakeHost.files.get("/p/Folder Book/scene_chapter-1.json")).toBe(folderScene);
  });

  it("creates the folder, writes the manifest last and removes scene files of deleted pages", async () => {
    await saveProject("/p/new/book", manifest(), [scene("<p>1</p>", "s1"), scene("<p>2</p>", "s2")]);
    expect(fakeHost.calls.filter((c) => c.op === "rename").at(-1)?.path).toBe("/p/new/book/project.json");
    tick();
    await saveProject("/p/new/book", manifest(), [scene("<p>1</p>", "s1")]);
    expect(fakeHost.files.has("/p/new/book/scene_s2.json")).toBe(false);
    // The backup made before that save still holds the deleted page.
    const [backup] = await listBackups("/p/new/book");
    expect(fakeHost.files.has(`/p/new/book/_backups/${backup}/scene_s2.json`)).toBe(true);
    const loaded = await loadProject("/p/new/book");
    expect(loaded?.scenes.map((s) => s.id)).toEqual(["s1"]);
  });

  it("writes unsafe ids under encoded names and still loads them by their own id", async () => {
    await saveProject("/p/b", manifest(), [scene("<p>x</p>", "../../evil"), scene("<p>y</p>", "NUL")]);
    const names = [...fakeHost.files.keys()].filter((f) => f.startsWith("/p/b/"));
    expect(names.every((n) => /^\/p\/b\/(project\.json|scene_[A-Za-z0-9_~-]+\.json|\.quillary\.lock)$/.test(n))).toBe(true);
    const loaded = await loadProject("/p/b");
    expect(loaded?.scenes.map((s) => s.id).sort()).toEqual(["../../evil", "NUL"]);
  });

  it("a failed scene write leaves the previous manifest in place", async () => {
    await saveProject("/p/b", manifest("Old"), [scene("<p>x</p>")]);
    fakeHost.failWrite = (p) => p.endsWith("scene_s1.json");
    await expect(saveProject("/p/b", manifest("New"), [scene("<p>y</p>")])).rejects.toBeTruthy();
    expect(JSON.parse(fakeHost.files.get("/p/b/project.json")!).name).toBe("Old");
  });
});

describe("loading", () => {
  it.each([
    ["a missing file", "/none.qlp"],
    ["a folder without project.json", "/only-scenes"],
  ])("gives null for %s", async (_name, path) => {
    putFile("/only-scenes/scene_a.json", '{"id":"a"}');
    expect(await loadProject(path)).toBeNull();
  });

  it.each([
    ["an exists test that is refused", "/x.qlp", () => (fakeHost.failExists = () => true)],
    ["an unreadable file", "/x.qlp", () => (fakeHost.failRead = () => true)],
    ["a corrupt scene file", "/f", () => putFile("/f/scene_b.json", "{")],
  ])("fails for %s", async (_name, path, arrange) => {
    putFile("/x.qlp", essayQlp);
    putFile("/f/project.json", folderManifest);
    arrange();
    await expect(loadProject(path)).rejects.toBeTruthy();
  });
});

describe("location dialog", () => {
  it.each([
    ["Untitled", "/d/Chapter One", "/d/Chapter One.qlp"],
    ["Untitled", "/d/Chapter.QLP", "/d/Chapter.QLP"],
    ["Untitled", null, null],
  ])("suggests %s and turns %s into %s", async (name, answer, expected) => {
    fakeHost.dialogAnswers = [answer];
    expect(await pickSaveLocation(name)).toBe(expected);
  });
});

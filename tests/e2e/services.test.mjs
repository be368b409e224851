// The host services as the real page calls them through the bridge: each
// granted operation working, and refusals worded exactly.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { exitRecordingWrapper, launch, makeHome, waitFor } from "./harness.mjs";

const readLines = (file) =>
  existsSync(file) ? readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line)) : [];

describe("host services", () => {
  let home, app, openerLog, messageLog, dialogAnswers, work;

  before(async () => {
    home = makeHome();
    work = join(home.HOME, "work");
    mkdirSync(work);
    openerLog = join(home.root, "opener.log");
    messageLog = join(home.root, "messages.log");
    dialogAnswers = join(home.root, "dialog-answers");
    writeFileSync(dialogAnswers, [JSON.stringify(join(work, "a.qlp")), "null", JSON.stringify([join(work, "x.txt"), join(work, "y.txt")]), JSON.stringify(join(work, "saved.qlp")), "null", ""].join("\n"));
    app = await launch(home, {
      env: { QUILLARY_TEST_OPENER_LOG: openerLog, QUILLARY_TEST_MESSAGE_LOG: messageLog, QUILLARY_TEST_DIALOG_ANSWERS: dialogAnswers },
    });
  });
  after(async () => {
    await app?.stop();
    home?.remove();
  });

  describe("refusals", () => {
    for (const [cmd, args, text] of [
      ["Launch_file", {}, "Command Launch_file not found"],
      ["launch_files", {}, "Command launch_files not found"],
      ["opener:reveal_item_in_dir", { path: "/tmp" }, "Command opener:reveal_item_in_dir not allowed by ACL"],
      ["shell:execute", { program: "sh" }, "Command shell:execute not allowed by ACL"],
      ["window:set_fullscreen", { value: true }, "Command window:set_fullscreen not allowed by ACL"],
      ["fs:read_text_file_x", { path: "/tmp" }, "Command fs:read_text_file_x not allowed by ACL"],
    ]) {
      it(`${cmd} is refused with "${text}"`, async () => {
        assert.deepEqual(await app.invoke(cmd, args), { error: text });
      });
    }
  });

  describe("app and path", () => {
    it("answers the program's version, name and identifier", async () => {
      assert.deepEqual(await app.invoke("app:version"), { ok: "0.9.0" });
      assert.deepEqual(await app.invoke("app:name"), { ok: "Quillary" });
      assert.deepEqual(await app.invoke("app:identifier"), { ok: "com.vantor.app" });
    });

    it("finds the Downloads folder and joins paths", async () => {
      assert.deepEqual(await app.invoke("path:resolve_directory", { directory: "download" }), { ok: home.downloads });
      assert.deepEqual(await app.invoke("path:join", { paths: [home.downloads, "setup.exe"] }), {
        ok: join(home.downloads, "setup.exe"),
      });
    });
  });

  describe("files", () => {
    it("writes, reads, lists, tests and removes files and folders", async () => {
      const folder = `${work}/project`;
      assert.deepEqual(await app.invoke("fs:mkdir", { path: `${folder}/pages/deep`, recursive: true }), { ok: null });
      assert.deepEqual(await app.invoke("fs:write_text_file", { path: `${folder}/a.txt`, text: "héllo ✓" }), { ok: null });
      assert.equal(readFileSync(join(folder, "a.txt"), "utf8"), "héllo ✓");
      assert.deepEqual(await app.invoke("fs:read_text_file", { path: `${folder}/a.txt` }), { ok: "héllo ✓" });
      const bytes = Buffer.from([0, 1, 2, 250, 255]);
      await app.invoke("fs:write_file", { path: `${folder}/b.bin`, data: bytes.toString("base64") });
      assert.deepEqual(readFileSync(join(folder, "b.bin")), bytes);
      assert.deepEqual(await app.invoke("fs:read_file", { path: `${folder}/b.bin` }), { ok: bytes.toString("base64") });
      const listed = (await app.invoke("fs:read_dir", { path: folder })).ok;
      symlinkSync(join(folder, "pages"), join(folder, "linked"));
      assert.deepEqual(listed.sort((x, y) => x.name.localeCompare(y.name)), [
        { name: "a.txt", isDirectory: false, isSymlink: false },
        { name: "b.bin", isDirectory: false, isSymlink: false },
        { name: "pages", isDirectory: true, isSymlink: false },
      ]);
      const relisted = (await app.invoke("fs:read_dir", { path: folder })).ok;
      assert.deepEqual(relisted.find((e) => e.name === "linked"), { name: "linked", isDirectory: false, isSymlink: true });
      for (const [name, kind] of [["a.txt", "file"], ["pages", "directory"], ["linked", "symlink"], ["none", "missing"], ["a.txt/x", "missing"]]) {
        assert.deepEqual(await app.invoke("fs:entry_kind", { path: `${folder}/${name}` }), { ok: kind }, name);
      }
      assert.deepEqual(await app.invoke("fs:exists", { path: `${folder}/a.txt` }), { ok: true });
      assert.deepEqual(await app.invoke("fs:exists", { path: `${folder}/none` }), { ok: false });
      assert.deepEqual(await app.invoke("fs:exists", { path: `${folder}/a.txt/.pending-save` }), { ok: false });
      const lock = await app.invoke("fs:lock", { path: `${folder}/.quillary.lock` });
      assert.equal(typeof lock.ok, "number", JSON.stringify(lock));
      assert.match((await app.invoke("fs:lock", { path: `${folder}/.quillary.lock` })).error, /another program holds it/);
      assert.deepEqual(await app.invoke("fs:unlock", { id: lock.ok }), { ok: null });
      const again = await app.invoke("fs:lock", { path: `${folder}/.quillary.lock` });
      assert.deepEqual(await app.invoke("fs:unlock", { id: again.ok }), { ok: null });
      assert.deepEqual(await app.invoke("fs:remove", { path: folder, recursive: true }), { ok: null });
      assert.equal(existsSync(folder), false);
    });

    it("carries long texts whole, with quotes, line breaks, backslashes, U+0000 and astral characters", async () => {
      const piece = 'line "quoted" \\ back\nnext é ✓ 😀 \t';
      const long = piece.repeat(8000);
      const texts = { "long.txt": long, "nul.txt": `${long}\u0000end`, "short.txt": piece };
      const written = await app.executeAsync(
        `const [folder, texts, done] = arguments;
         const ipc = window.__QUILLARY_IPC__;
         (async () => {
           const back = {};
           for (const [name, text] of Object.entries(texts)) {
             await ipc.invoke("fs:write_text_file", { path: folder + "/" + name, text });
             back[name] = (await ipc.invoke("fs:read_text_file", { path: folder + "/" + name })) === text;
           }
           // A lone surrogate has no UTF-8 form: refused, and the file there stays whole.
           back.lone = await ipc.invoke("fs:write_text_file", { path: folder + "/long.txt", text: texts["long.txt"] + "\ud800" }).then(
             () => "written",
             (error) => String(error),
           );
           return back;
         })().then(done, (error) => done({ error: String(error) }));`,
        work,
        texts,
      );
      assert.deepEqual(written, { "long.txt": true, "nul.txt": true, "short.txt": true, lone: "malformed call" });
      for (const [name, text] of Object.entries(texts)) assert.equal(readFileSync(join(work, name), "utf8"), text, name);
    });

    it("reads a text file with a byte-order mark and invalid bytes", async () => {
      writeFileSync(join(work, "bom.txt"), Buffer.from([0xef, 0xbb, 0xbf, 0x61, 0xff, 0x62]));
      assert.deepEqual(await app.invoke("fs:read_text_file", { path: join(work, "bom.txt") }), { ok: "a\uFFFDb" });
    });

    it("writes a bare file name into Downloads, and nothing outside it", async () => {
      const data = Buffer.from("installer").toString("base64");
      assert.deepEqual(await app.invoke("fs:write_file", { path: "setup.sh", data, baseDir: "download" }), { ok: null });
      assert.equal(readFileSync(join(home.downloads, "setup.sh"), "utf8"), "installer");
      const escape = await app.invoke("fs:write_file", { path: "../escaped.sh", data, baseDir: "download" });
      assert.ok(escape.error, JSON.stringify(escape));
      assert.equal(existsSync(join(home.HOME, "escaped.sh")), false);
    });

    it("refuses a link in Downloads instead of writing or reading what it points at", async () => {
      const outside = join(work, "outside.txt");
      writeFileSync(outside, "precious");
      symlinkSync(outside, join(home.downloads, "linked.sh"));
      const data = Buffer.from("installer").toString("base64");
      const write = await app.invoke("fs:write_file", { path: "linked.sh", data, baseDir: "download" });
      assert.match(write.error ?? "", /symbolic link/, JSON.stringify(write));
      assert.equal(readFileSync(outside, "utf8"), "precious");
      const read = await app.invoke("fs:read_text_file", { path: "linked.sh", baseDir: "download" });
      assert.match(read.error ?? "", /symbolic link/, JSON.stringify(read));
    });

    it("copies and renames files", async () => {
      writeFileSync(join(work, "book.qlp"), "saved project");
      mkdirSync(join(work, "book.qlp.backups"));
      const copy = join(work, "book.qlp.backups", "copy.qlp");
      assert.deepEqual(await app.invoke("fs:copy_file", { from: join(work, "book.qlp"), to: copy }), { ok: null });
      assert.equal(readFileSync(copy, "utf8"), "saved project");
      const moved = join(work, "book.qlp.backups", "moved.qlp");
      assert.deepEqual(await app.invoke("fs:rename", { from: copy, to: moved }), { ok: null });
      assert.equal(existsSync(copy), false);
      assert.equal(readFileSync(moved, "utf8"), "saved project");
      const missing = await app.invoke("fs:copy_file", { from: join(work, "none.qlp"), to: copy });
      assert.match(missing.error ?? "", /none\.qlp/, JSON.stringify(missing));
    });

    it("a missing file is an error with a message", async () => {
      const result = await app.invoke("fs:read_text_file", { path: join(work, "missing.qlp") });
      assert.ok(typeof result.error === "string" && result.error.length > 0, JSON.stringify(result));
    });
  });

  describe("dialogs", () => {
    it("open and save dialogs answer with the chosen paths or null", async () => {
      const filters = [{ name: "Quillary Project", extensions: ["qlp"] }];
      assert.deepEqual(await app.invoke("dialog:open", { multiple: false, filters }), { ok: join(work, "a.qlp") });
      assert.deepEqual(await app.invoke("dialog:open", { multiple: false, filters }), { ok: null });
      assert.deepEqual(await app.invoke("dialog:open", { multiple: true, filters: [] }), {
        ok: [join(work, "x.txt"), join(work, "y.txt")],
      });
      assert.deepEqual(await app.invoke("dialog:save", { defaultPath: "Untitled.qlp", filters }), { ok: join(work, "saved.qlp") });
      assert.deepEqual(await app.invoke("dialog:save", { defaultPath: "Untitled.qlp", filters }), { ok: null });
    });

    it("a message box resolves once closed", async () => {
      const result = await app.invoke("dialog:message", { message: "Could not save.", title: "Quillary", kind: "error" });
      assert.deepEqual(result, { ok: null });
      assert.deepEqual(readLines(messageLog).at(-1), { title: "Quillary", message: "Could not save.", kind: "error" });
    });
  });

  describe("opener", () => {
    it("opens granted URLs and files in Downloads", async () => {
      for (const url of ["https://localhost:18444/signup", "https://www.localhost:18444/", "https://127.0.0.1:18445/downloads/x"]) {
        assert.deepEqual(await app.invoke("opener:open_url", { url }), { ok: null }, url);
      }
      writeFileSync(join(home.downloads, "setup.sh"), "#!/bin/sh\n");
      assert.deepEqual(await app.invoke("opener:open_path", { path: join(home.downloads, "setup.sh") }), { ok: null });
      assert.deepEqual(readLines(openerLog), [
        { url: "https://localhost:18444/signup" },
        { url: "https://www.localhost:18444/" },
        { url: "https://127.0.0.1:18445/downloads/x" },
        { path: join(home.downloads, "setup.sh") },
      ]);
    });

    for (const url of ["https://localhost.evil.test:18444/", "http://localhost:18444/signup", "https://127.0.0.1:18443/", "file:///etc/passwd"]) {
      it(`refuses to open ${url}`, async () => {
        assert.deepEqual(await app.invoke("opener:open_url", { url }), { error: `Not allowed to open url ${url}` });
      });
    }

    for (const path of [
      () => join(home.downloads, "..", "escape.sh"),
      () => `${home.downloads}/../escape.sh`,
      () => join(home.downloads, "sub", "deeper.sh"),
      () => "/etc/passwd",
    ]) {
      it(`refuses to open a path outside Downloads (${path.toString().slice(6, 60)})`, async () => {
        const target = path();
        const before = readLines(openerLog).length;
        assert.deepEqual(await app.invoke("opener:open_path", { path: target }), { error: `Not allowed to open path ${target}` });
        assert.equal(readLines(openerLog).length, before);
      });
    }
  });

  describe("link clicks", () => {
    it("a link opening a new window goes to the opener, and the page stays", async () => {
      const before = readLines(openerLog).length;
      await app.execute(`
        for (const [id, href, target] of arguments[0]) {
          const a = document.createElement("a");
          a.id = id; a.href = href; a.textContent = id; if (target) a.target = target;
          a.style.cssText = "position:fixed;top:" + (10 + 30 * document.querySelectorAll("a.e2e").length) + "px;left:10px;z-index:9999";
          a.className = "e2e";
          if (id === "prevented") a.addEventListener("click", (e) => e.preventDefault());
          document.body.appendChild(a);
        }`, [
        ["blank", "https://localhost:18444/from-link", "_blank"],
        ["prevented", "https://localhost:18444/prevented", "_blank"],
        ["refused", "https://elsewhere.test/", "_blank"],
      ]);
      for (const id of ["prevented", "refused", "blank"]) await app.click(id);
      await waitFor(() => readLines(openerLog).length > before, 10_000, "the opener to be called");
      assert.deepEqual(readLines(openerLog).slice(before), [{ url: "https://localhost:18444/from-link" }]);
      assert.equal(await app.execute("return location.href;"), "quillary://localhost/index.html");
    });
  });

  describe("window", () => {
    it("sets the window's title", async () => {
      assert.deepEqual(await app.invoke("window:set_title", { title: "Quillary - My Novel" }), { ok: null });
      const tree = execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8", timeout: 10_000 });
      assert.match(tree, /"Quillary - My Novel"/);
    });
  });
});

describe("closing with a close-requested listener", () => {
  let home, app, statusFile;
  before(async () => {
    home = makeHome();
    statusFile = join(home.root, "exit-status");
    app = await launch(home, { binary: exitRecordingWrapper(home, statusFile) });
  });
  after(async () => {
    await app?.stop();
    home?.remove();
  });

  // The interface listens for close requests itself and destroys the window when nothing is
  // unsaved, so the page's own listener records the event on the console (the program's standard
  // output in a test build), which outlives the window.
  it("reaches the listening page before the window goes, and the program ends with 0", async () => {
    await app.execute(`
      window.__closeRequests = 0;
      window.__QUILLARY_IPC__.listen("close-requested", () => {
        window.__closeRequests += 1;
        console.log("e2e: close-requested reached the page");
      });`);
    assert.deepEqual(await app.invoke("event:listen", { event: "close-requested" }), { ok: null });
    // The answer may not outlive the window when the interface closes it at once.
    app.invoke("window:close").catch(() => {});
    // Without an interface of its own that closes, the page closes the window itself.
    const fallback = setTimeout(() => app.invoke("window:destroy").catch(() => {}), 3000);
    await waitFor(() => existsSync(statusFile), 20_000, "the program to exit");
    clearTimeout(fallback);
    assert.equal(readFileSync(statusFile, "utf8").trim(), "0");
    assert.match(app.driverProcess.log(), /e2e: close-requested reached the page/);
  });
});

// The Debian package of the released program: builds it from the release build folder with
// scripts/package-deb.sh, unpacks it into a temporary folder and checks its name, control data,
// files and dependencies, and that lintian finds no error in it.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const BUILD = resolve(REPO, process.env.QUILLARY_RELEASE_BUILD ?? "build");
const VERSION = /project\(quillary VERSION (\d+\.\d+\.\d+)/.exec(readFileSync(join(REPO, "CMakeLists.txt"), "utf8"))[1];
const ARCH = execFileSync("dpkg", ["--print-architecture"], { encoding: "utf8" }).trim();
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256];

/// The comma-separated names of a relation field, without their version constraints.
const names = (field) => field.split(",").map((entry) => entry.trim().split(/\s/)[0]).filter(Boolean);

describe("the Debian package", () => {
  let deb;
  let root;
  const field = (name) => execFileSync("dpkg-deb", ["-f", deb, name], { encoding: "utf8" }).trim();

  before(() => {
    const out = execFileSync(join(REPO, "scripts/package-deb.sh"), [BUILD], {
      encoding: "utf8",
      env: { ...process.env, QUILLARY_JOBS: process.env.QUILLARY_JOBS ?? "6" },
      stdio: ["ignore", "pipe", "inherit"],
      maxBuffer: 64 << 20,
    });
    deb = resolve(REPO, out.trim().split("\n").pop());
    root = mkdtempSync(join(tmpdir(), "quillary-deb-"));
    execFileSync("dpkg-deb", ["-x", deb, root]);
  });
  after(() => root && rmSync(root, { recursive: true, force: true }));

  it("is named after the program's version and the machine's architecture", () => {
    assert.equal(basename(deb), `Quillary_${VERSION}_${ARCH}.deb`);
    assert.equal(field("Package"), "quillary");
    assert.equal(field("Version"), VERSION);
    assert.equal(field("Architecture"), ARCH);
    const info = execFileSync("dpkg-deb", ["-I", deb], { encoding: "utf8" });
    assert.match(info, /^ Maintainer: .+ <.+@.+>$/m);
    assert.match(info, /^ Description: \S/m);
  });

  it("holds the program, its desktop entry and the hicolor icons it names", () => {
    const program = join(root, "usr/bin/quillary");
    assert.ok(statSync(program).mode & 0o111, "usr/bin/quillary is executable");
    // The packaged program is the released one: it trusts no test certificate and takes no
    // scripted dialog answers.
    const binary = readFileSync(program);
    for (const hook of ["QUILLARY_TEST_CA_FILE", "QUILLARY_TEST_DIALOG_ANSWERS"]) {
      assert.ok(!binary.includes(hook), `no ${hook} in the packaged program`);
    }
    const desktop = readFileSync(join(root, "usr/share/applications/com.vantor.app.desktop"), "utf8");
    assert.match(desktop, /^Exec=quillary( |$)/m);
    const icon = /^Icon=(.+)$/m.exec(desktop)[1];
    for (const size of ICON_SIZES) {
      const path = join(root, `usr/share/icons/hicolor/${size}x${size}/apps/${icon}.png`);
      assert.ok(existsSync(path), `icon ${size}x${size}`);
      // A PNG's width and height are big-endian words at bytes 16 and 20.
      const png = readFileSync(path);
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], `icon ${size}x${size} has that size`);
    }
    assert.ok(existsSync(join(root, "usr/share/doc/quillary/copyright")));
  });

  it("depends on the run-time libraries and recommends the emoji font and a Secret Service", () => {
    const depends = names(field("Depends"));
    for (const library of ["libgtk-3-0", "libwebkit2gtk-4.1-0", "libsoup-3.0-0", "libsecret-1-0", "libbrotli1"]) {
      assert.ok(depends.includes(library), `Depends names ${library}: ${depends.join(", ")}`);
    }
    const notInstalledHere = depends.filter((name) => spawnSync("dpkg-query", ["-W", name]).status !== 0);
    assert.deepEqual(notInstalledHere, [], "every dependency is a package of this system");
    assert.deepEqual(names(field("Recommends")), ["fonts-noto-color-emoji", "gnome-keyring"]);
  });

  it("has no lintian errors", { skip: spawnSync("which", ["lintian"]).status !== 0 && "lintian is not installed" }, () => {
    const result = spawnSync("lintian", ["--tag-display-limit", "0", deb], { encoding: "utf8" });
    const errors = result.stdout.split("\n").filter((line) => line.startsWith("E:"));
    assert.deepEqual(errors, [], result.stdout);
  });
});

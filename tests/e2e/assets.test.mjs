// The embedded page set as the window's web view receives it.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, extname, join, relative } from "node:path";
import { BIN, launchForSuite } from "./harness.mjs";

// The folder the program's embedded files were packed from (the build's interface output).
const DIST = process.env.QUILLARY_UI_DIST_DIR ?? join(dirname(BIN), "ui-dist");

const CONTENT_TYPES = {
  ".html": "text/html",
  ".css": "text/css",
  ".js": "text/javascript",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
};

function distFiles(dir = DIST) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? distFiles(path) : ["/" + relative(DIST, path)];
  });
}

/// Fetches `paths` from inside the page: status, headers, byte length and SHA-256.
const FETCH_ALL = `
  const [paths, done] = arguments;
  Promise.all(paths.map(async (path) => {
    const res = await fetch(path, { cache: "no-store" });
    const bytes = new Uint8Array(await res.arrayBuffer());
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return {
      path, status: res.status,
      type: res.headers.get("content-type"),
      allowOrigin: res.headers.get("access-control-allow-origin"),
      length: bytes.length,
      sha256: Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join(""),
      text: bytes.length < 100000 && /html|plain/.test(res.headers.get("content-type") || "") ? new TextDecoder().decode(bytes) : null,
    };
  })).then(done, (e) => done({ error: String(e) }));`;

describe("embedded files", () => {
  const suite = launchForSuite();

  it("serves every packed file decompressed, byte for byte, with its content type and the origin header", async (t) => {
    if (!existsSync(DIST)) return t.skip(`no interface output at ${DIST} (set QUILLARY_UI_DIST_DIR)`);
    const files = distFiles();
    assert.ok(files.includes("/index.html"), "index.html is packed");
    const origin = await suite.app.execute("return location.protocol + '//' + location.host;");
    const answers = await suite.app.executeAsync(FETCH_ALL, files);
    assert.ok(Array.isArray(answers), JSON.stringify(answers));
    for (const answer of answers) {
      const onDisk = readFileSync(join(DIST, answer.path));
      assert.equal(answer.status, 200, answer.path);
      assert.equal(answer.type, CONTENT_TYPES[extname(answer.path)] ?? "text/html", answer.path);
      assert.equal(answer.allowOrigin, origin, answer.path);
      assert.ok(answer.length > 0, answer.path);
      assert.equal(answer.length, onDisk.length, answer.path);
      assert.equal(answer.sha256, createHash("sha256").update(onDisk).digest("hex"), answer.path);
    }
  });

  it("the page loaded its own script, style sheet and icon from the table", async () => {
    const loaded = await suite.app.execute(`
      return {
        scripts: Array.from(document.scripts, (s) => s.src),
        styles: Array.from(document.styleSheets, (s) => s.href && s.cssRules.length > 0 ? s.href : null),
        icon: document.querySelector("link[rel=icon]")?.href ?? null,
        resources: performance.getEntriesByType("resource").map((e) => e.name),
      };`);
    assert.ok(loaded.scripts.some((src) => /\/assets\/index-[^/]+\.js$/.test(src)), JSON.stringify(loaded));
    assert.ok(loaded.styles.some((href) => href && /\/assets\/index-[^/]+\.css$/.test(href)), "style sheet parsed");
    assert.match(loaded.icon ?? "", /\/assets\/logo-[^/]+\.png$/);
    const [main] = await suite.app.executeAsync(FETCH_ALL, [new URL(loaded.scripts[0]).pathname]);
    assert.equal(main.type, "text/javascript");
    assert.ok(main.length > 1000);
  });

  for (const [what, path] of [
    ["the root", "/"],
    ["an unknown path", "/nothing/here"],
    ["a path differing only in case", "/INDEX.HTML"],
    ["a path with query and fragment", "/index.html?x=1#top"],
  ]) {
    it(`answers ${what} with the entry page`, async () => {
      const [entry, answer] = await suite.app.executeAsync(FETCH_ALL, ["/index.html", path]);
      assert.equal(answer.status, 200);
      assert.equal(answer.type, "text/html");
      assert.equal(answer.sha256, entry.sha256);
      assert.match(answer.text, /<div id="root"><\/div>/);
    });
  }
});

describe("a missing entry page", () => {
  // The window still opens on a 500 answer; the page then has no bridge-driven UI,
  // so wait for the document only.
  const suite = launchForSuite({ env: { QUILLARY_TEST_HIDE_ASSET: "index.html" }, waitForPage: false });

  it("is answered with status 500 and the error text", async () => {
    const [answer] = await suite.app.executeAsync(FETCH_ALL, ["/nothing"]);
    assert.equal(answer.status, 500);
    assert.equal(answer.type, "text/plain");
    assert.equal(answer.text, "asset not found: index.html");
  });
});

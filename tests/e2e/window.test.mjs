// The program's window and its life: start-up, the shown page, closing, exit
// statuses and the web profile that persists between runs.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  exitRecordingWrapper, helpersIn, launch, makeHome, requestWindowClose, spawnProgram, waitFor, waitForExit,
} from "./harness.mjs";

/// Sends the user's close request until the window exists and takes it.
async function closeLikeAUser(env) {
  await waitFor(() => {
    try {
      requestWindowClose("Quillary", env);
      return true;
    } catch {
      return false;
    }
  }, 20_000, "the window to appear");
}

describe("window", () => {
  it("shows the embedded page with its root element, titled Quillary", async () => {
    const home = makeHome();
    const app = await launch(home);
    try {
      const page = await app.execute(
        "return { url: location.href, title: document.title, root: !!document.getElementById('root'), " +
          "width: window.innerWidth, height: window.innerHeight };",
      );
      assert.equal(page.url, "quillary://localhost/index.html");
      assert.equal(page.title, "Quillary");
      assert.equal(page.root, true);
      assert.ok(page.width >= 1024 && page.height >= 600, JSON.stringify(page));
      const shot = await app.screenshot("window-start");
      assert.ok(shot.bytes.length > 1000);
      assert.equal(shot.bytes.subarray(1, 4).toString(), "PNG");
    } finally {
      await app.stop();
      home.remove();
    }
  });

  it("ends with status 0 when the user closes the window", async () => {
    const home = makeHome();
    const program = spawnProgram(home);
    await closeLikeAUser(home.env());
    const result = await waitForExit(program);
    assert.equal(result.code, 0, result.stderr);
    home.remove();
  });

  it("ends with status 0 when the web view closes its window", async () => {
    const home = makeHome();
    const statusFile = join(home.root, "exit-status");
    const app = await launch(home, { binary: exitRecordingWrapper(home, statusFile) });
    try {
      await app.closeWindow();
      await waitFor(() => existsSync(statusFile), 20_000, "the program to exit");
      assert.equal(readFileSync(statusFile, "utf8").trim(), "0");
    } finally {
      await app.stop();
      home.remove();
    }
  });

  it("ends with status 101 and says why when the web view cannot be created", async () => {
    const home = makeHome();
    const result = await waitForExit(spawnProgram(home, { env: { QUILLARY_TEST_FAIL_WEBVIEW: "1" } }));
    assert.equal(result.code, 101);
    assert.match(result.stderr, /^Failed to setup app: \S/m);
    home.remove();
  });

  it("keeps local storage across a restart", async () => {
    const home = makeHome();
    const statusFile = join(home.root, "exit-status");
    const wrapper = exitRecordingWrapper(home, statusFile);
    const first = await launch(home, { binary: wrapper });
    try {
      await first.execute("localStorage.setItem('e2e-key', 'kept ✓');");
      // A clean exit, so the web process writes its storage out.
      await first.closeWindow();
      await waitFor(() => existsSync(statusFile), 20_000, "the first run to exit");
    } finally {
      await first.stop();
    }
    const second = await launch(home);
    try {
      assert.equal(await second.execute("return localStorage.getItem('e2e-key');"), "kept ✓");
    } finally {
      await second.stop();
      home.remove();
    }
  });

  it("has written local storage out by the time it has exited, over quick set-and-close cycles", async () => {
    // Each run sets a value and closes at once. Once the program has ended, none of its web
    // helpers may still run: what one still holds is lost when it is ended (at logout, say)
    // or read stale by a quick restart; the harness ends leftovers, as a session end does.
    const home = makeHome();
    try {
      for (let run = 0; run < 5; run++) {
        const statusFile = join(home.root, `exit-status-${run}`);
        const app = await launch(home, { binary: exitRecordingWrapper(home, statusFile) });
        try {
          const before = await app.execute("return localStorage.getItem('e2e-run');");
          assert.equal(before, run === 0 ? null : String(run - 1), `the value set in run ${run - 1}`);
          await app.execute("localStorage.setItem('e2e-run', arguments[0]);", String(run));
          await app.closeWindow();
          await waitFor(() => existsSync(statusFile), 20_000, "the program to exit");
          assert.equal(readFileSync(statusFile, "utf8").trim(), "0");
          assert.deepEqual(helpersIn(home), [], `web helpers still running after run ${run} ended`);
        } finally {
          await app.stop();
        }
      }
    } finally {
      home.remove();
    }
  });
});

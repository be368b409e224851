// Start-up arguments and the hand-over from a second launch.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, spawnProgram, waitFor, waitForExit } from "./harness.mjs";

describe("launch arguments", () => {
  it("launch_file answers the project named on the command line, and null without one", async () => {
    const home = makeHome();
    const project = join(home.HOME, "My Novel.qlp");
    writeFileSync(project, "{}");
    const named = await launch(home, { args: [project] });
    try {
      assert.deepEqual(await named.invoke("launch_file"), { ok: project });
    } finally {
      await named.stop();
    }
    const plain = await launch(home);
    try {
      assert.deepEqual(await plain.invoke("launch_file"), { ok: null });
    } finally {
      await plain.stop();
      home.remove();
    }
  });

  it("a second launch hands its .qlp argument to the running window as open-qlp-file and ends with 0", async () => {
    const home = makeHome();
    const project = join(home.HOME, "Second.qlp");
    writeFileSync(project, "{}");
    const app = await launch(home);
    try {
      await app.execute(`
        window.__handedOver = [];
        window.__QUILLARY_IPC__.listen("open-qlp-file", (e) => window.__handedOver.push(e.payload));`);
      const second = await waitForExit(spawnProgram(home, { args: [project] }), 20_000);
      assert.equal(second.code, 0, second.stderr);
      const handed = await waitFor(async () => {
        const list = await app.execute("return window.__handedOver;");
        return list.length > 0 ? list : null;
      }, 10_000, "the hand-over");
      assert.deepEqual(handed, [project]);
      // The running window is still there and answering.
      assert.equal(await app.execute("return document.readyState;"), "complete");
    } finally {
      await app.stop();
      home.remove();
    }
  });
});

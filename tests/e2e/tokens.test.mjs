// The bearer token kept through the host's token commands.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { launch, makeHome, waitFor } from "./harness.mjs";
import { filesContaining, secretItems } from "./secret_service.mjs";


describe("token commands", () => {
  it("keep the token in the Secret Service across a restart, never on disk in clear, and delete it", async () => {
    const home = makeHome();
    const token = `e2e-token-${randomBytes(12).toString("hex")}`;
    const first = await launch(home);
    try {
      assert.deepEqual(await first.invoke("read_token"), { ok: null });
      assert.deepEqual(await first.invoke("store_token", { token: "older" }), { ok: null });
      assert.deepEqual(await first.invoke("store_token", { token }), { ok: null });
      assert.deepEqual(await first.invoke("read_token"), { ok: token });
      // The page deletes a token that no stored sign-in claims at its next start; a clean exit
      // writes the stored sign-in out.
      await first.execute(`localStorage.setItem("vantor-auth", JSON.stringify({ user: { id: 1, email: "", username: "e2e" }, model: "m" }));`);
      await first.closeWindow();
      await waitFor(() => first.pid === null, 20_000, "the first run to exit");
    } finally {
      await first.stop();
    }

    const items = secretItems().filter((item) => item.secret === token);
    assert.equal(items.length, 1, `one stored item holds the token: ${JSON.stringify(secretItems())}`);
    assert.equal(secretItems().filter((item) => item.secret === "older").length, 0, "the older token was replaced");
    assert.deepEqual(filesContaining(home.root, Buffer.from(token)), []);

    const second = await launch(home);
    try {
      assert.deepEqual(await second.invoke("read_token"), { ok: token });
      assert.deepEqual(await second.invoke("delete_token"), { ok: null });
      assert.deepEqual(await second.invoke("read_token"), { ok: null });
      assert.deepEqual(await second.invoke("delete_token"), { ok: null }, "deleting nothing is no error");
    } finally {
      await second.stop();
      home.remove();
    }
    assert.equal(secretItems().filter((item) => item.secret === token).length, 0);
  });

  it("read a token holding a zero byte back whole", async () => {
    const home = makeHome();
    const app = await launch(home);
    try {
      for (const token of ["before\u0000after", "\u0000", "caf\u00e9 \u2713 \u0000 end"]) {
        assert.deepEqual(await app.invoke("store_token", { token }), { ok: null });
        assert.deepEqual(await app.invoke("read_token"), { ok: token }, JSON.stringify(token));
      }
    } finally {
      await app.invoke("delete_token").catch(() => {});
      await app.stop();
      home.remove();
    }
  });
});

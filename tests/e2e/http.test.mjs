// The HTTP client service from the real page, against local HTTPS servers that
// stand in for the service hosts of the test build.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { launch, makeHome, waitFor } from "./harness.mjs";
import { MAKER_PORT, OUTSIDE_PORT, SERVICE_PORT, UPDATE_PORT, makeCertificate, startServer } from "./fake_servers.mjs";

/// In the page: one request through the bridge, its head and every body chunk as
/// it arrived (text and milliseconds since the head). With `cancelAfter` chunks
/// read, the body is cancelled and one more read is tried.
const REQUEST = `
  const [request, cancelAfter, done] = arguments;
  const ipc = window.__QUILLARY_IPC__;
  const decode = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  (async () => {
    const rid = await ipc.invoke("http:fetch", request);
    const head = await ipc.invoke("http:fetch_send", { rid });
    const start = performance.now();
    const chunks = [];
    for (;;) {
      const bytes = decode(await ipc.invoke("http:fetch_read_body", { rid: head.rid }));
      const end = bytes.length === 0 || bytes[bytes.length - 1] === 1;
      const data = new TextDecoder().decode(bytes.subarray(0, Math.max(0, bytes.length - 1)));
      if (data) chunks.push({ text: data, at: performance.now() - start });
      if (end) break;
      if (cancelAfter !== null && chunks.length >= cancelAfter) {
        await ipc.invoke("http:fetch_cancel_body", { rid: head.rid });
        let after;
        try { after = { ok: await ipc.invoke("http:fetch_read_body", { rid: head.rid }) }; }
        catch (e) { after = { error: String(e) }; }
        return { head, chunks, cancelled: true, after };
      }
    }
    return { head, chunks };
  })().then(done, (e) => done({ error: String(e) }));`;

const get = (url, extra = {}) => ({ method: "GET", url, headers: [], ...extra });

describe("HTTP client service", () => {
  let home, app, certificate, service, update, outside;
  let openStreams = 0;
  let streamClosed = false;

  before(async () => {
    home = makeHome();
    certificate = makeCertificate(home.root);
    service = await startServer(certificate, SERVICE_PORT, (req, res, body) => {
      if (req.url === "/echo") {
        res.writeHead(201, "Made", { "Content-Type": "application/json", "X-Test": "yes" });
        res.end(JSON.stringify({ method: req.method, auth: req.headers.authorization ?? null, body }));
      } else if (req.url === "/stream") {
        // Server-sent lines, one every 250 ms.
        res.writeHead(200, { "Content-Type": "text/event-stream" });
        let n = 0;
        const timer = setInterval(() => {
          n += 1;
          res.write(`data: ${n}\n\n`);
          if (n === 4) {
            clearInterval(timer);
            res.end();
          }
        }, 250);
        res.on("close", () => clearInterval(timer));
      } else if (req.url === "/endless") {
        openStreams += 1;
        res.writeHead(200, { "Content-Type": "text/plain" });
        res.write("first");
        const timer = setInterval(() => res.write("."), 200);
        res.on("close", () => {
          clearInterval(timer);
          streamClosed = true;
        });
      } else if (req.url === "/redirect-out") {
        res.writeHead(302, { Location: `https://127.0.0.1:${OUTSIDE_PORT}/stolen` });
        res.end();
      } else if (req.url === "/redirect-in") {
        res.writeHead(302, { Location: `https://127.0.0.1:${UPDATE_PORT}/latest` });
        res.end();
      } else {
        res.writeHead(404);
        res.end("no");
      }
    });
    update = await startServer(certificate, UPDATE_PORT, (_req, res) => res.end("0.9.1"));
    outside = await startServer(certificate, OUTSIDE_PORT, (_req, res) => res.end("secret"));
    app = await launch(home, { env: { QUILLARY_TEST_CA_FILE: certificate.certFile } });
  });
  after(async () => {
    await app?.stop();
    await Promise.all([service, update, outside].map((s) => s?.close()));
    home?.remove();
  });

  it("sends method, headers and body and answers status, headers and the whole body", async () => {
    const data = Buffer.from("héllo").toString("base64");
    const result = await app.executeAsync(REQUEST, get(`${service.url}/echo`, {
      method: "POST", headers: [["Authorization", "Bearer abc"]], data,
    }), null);
    assert.equal(result.error, undefined, result.error);
    assert.equal(result.head.status, 201);
    assert.equal(result.head.statusText, "Made");
    assert.equal(result.head.url, `${service.url}/echo`);
    const headers = Object.fromEntries(result.head.headers.map(([n, v]) => [n.toLowerCase(), v]));
    assert.equal(headers["x-test"], "yes");
    assert.deepEqual(JSON.parse(result.chunks.map((c) => c.text).join("")), { method: "POST", auth: "Bearer abc", body: "héllo" });
  });

  it("delivers a streamed body chunk by chunk as it arrives", async () => {
    const result = await app.executeAsync(REQUEST, get(`${service.url}/stream`), null);
    assert.equal(result.error, undefined, result.error);
    assert.equal(result.chunks.map((c) => c.text).join(""), "data: 1\n\ndata: 2\n\ndata: 3\n\ndata: 4\n\n");
    assert.ok(result.chunks.length >= 3, `chunks: ${JSON.stringify(result.chunks)}`);
    const spread = result.chunks.at(-1).at - result.chunks[0].at;
    assert.ok(spread >= 400, `the chunks came together (spread ${spread} ms), not as they were sent`);
  });

  it("cancelling the body stops the transfer at the server", async () => {
    streamClosed = false;
    const result = await app.executeAsync(REQUEST, get(`${service.url}/endless`), 1);
    assert.equal(result.error, undefined, result.error);
    assert.equal(result.cancelled, true);
    assert.match(result.chunks[0].text, /^first/);
    // After the cancel a read yields no more data: an error or the end.
    if (result.after.ok !== undefined) assert.equal(result.after.ok.length <= 4, true, JSON.stringify(result.after));
    await waitFor(() => streamClosed, 10_000, "the server to see the connection closed");
  });

  it("cancelling a request before its head sends nothing further", async () => {
    const result = await app.executeAsync(`
      const [url, done] = arguments;
      const ipc = window.__QUILLARY_IPC__;
      (async () => {
        const rid = await ipc.invoke("http:fetch", { method: "GET", url, headers: [] });
        await ipc.invoke("http:fetch_cancel", { rid });
        try { return { sent: await ipc.invoke("http:fetch_send", { rid }) }; }
        catch (e) { return { refused: String(e) }; }
      })().then(done, (e) => done({ error: String(e) }));`, `${update.url}/cancelled`);
    assert.equal(result.error, undefined, result.error);
    assert.ok(result.refused, JSON.stringify(result));
    assert.equal(update.requests.filter((r) => r.url === "/cancelled").length, 0);
  });

  for (const [what, url] of [
    ["a look-alike host", `https://127.0.0.1.evil.test:${SERVICE_PORT}/x`],
    ["plain http on a granted host", `http://127.0.0.1:${SERVICE_PORT}/x`],
    ["a granted host on another port", `https://127.0.0.1:${OUTSIDE_PORT}/x`],
    ["the maker's site itself (only its subdomains are granted)", `https://localhost:${MAKER_PORT}/x`],
  ]) {
    it(`refuses ${what} before sending`, async () => {
      const before = outside.requests.length;
      const result = await app.executeAsync(REQUEST, get(url), null);
      assert.equal(result.error, `url not allowed on the configured scope: ${url}`);
      assert.equal(outside.requests.length, before);
    });
  }

  it("does not follow a redirect out of the granted hosts", async () => {
    const result = await app.executeAsync(REQUEST, get(`${service.url}/redirect-out`), null);
    assert.equal(outside.requests.length, 0, "the out-of-scope server was reached");
    if (!result.error) assert.notEqual(result.chunks.map((c) => c.text).join(""), "secret");
  });

  it("follows a redirect to another granted host", async () => {
    const result = await app.executeAsync(REQUEST, get(`${service.url}/redirect-in`), null);
    assert.equal(result.error, undefined, result.error);
    assert.equal(result.head.status, 200);
    assert.equal(result.head.url, `${update.url}/latest`);
    assert.equal(result.chunks.map((c) => c.text).join(""), "0.9.1");
  });
});

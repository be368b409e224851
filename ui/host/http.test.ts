import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { bytesToBase64 } from "./base64";
import { deferred, installFakeIpc, removeFakeIpc, type FakeIpc } from "./fakeIpc";
import { shellFetch } from "./http";

const RID = 7;
const BODY_RID = 8;

/// A body chunk as the host sends it: the bytes with one flag byte appended.
function chunk(text: string, end = false): string {
  const bytes = new TextEncoder().encode(text);
  const framed = new Uint8Array(bytes.length + 1);
  framed.set(bytes);
  framed[bytes.length] = end ? 1 : 0;
  return bytesToBase64(framed);
}

const head = (status = 200, extra: Partial<Record<string, unknown>> = {}) => ({
  status,
  statusText: "OK",
  url: "https://api.test/v1",
  headers: [["Content-Type", "application/json"], ["Set-Cookie", "a=1"], ["Set-Cookie", "b=2"]],
  rid: BODY_RID,
  ...extra,
});

let ipc: FakeIpc;
beforeEach(() => {
  ipc = installFakeIpc();
  ipc.on("http:fetch", () => RID);
  ipc.on("http:fetch_send", () => head());
  ipc.on("http:fetch_cancel", () => null);
  ipc.on("http:fetch_cancel_body", () => null);
});
afterEach(removeFakeIpc);

function serveChunks(chunks: string[]) {
  const queue = [...chunks];
  ipc.on("http:fetch_read_body", () => {
    const next = queue.shift();
    if (next === undefined) throw "body read past its end";
    return next;
  });
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("shellFetch request", () => {
  it("sends method, header pairs and the body as base64; GET and no data by default", async () => {
    serveChunks([chunk("", true)]);
    await shellFetch("https://api.test/v1", { method: "post", headers: { Authorization: "Bearer t" }, body: "héllo" });
    await shellFetch("https://api.test/v2");
    expect(ipc.callsOf("http:fetch")).toEqual([
      { method: "POST", url: "https://api.test/v1", headers: [["authorization", "Bearer t"]], data: bytesToBase64(new TextEncoder().encode("héllo")) },
      { method: "GET", url: "https://api.test/v2", headers: [] },
    ]);
    expect(ipc.callsOf("http:fetch_send")).toEqual([{ rid: RID }, { rid: RID }]);
  });

  it("fails with the host's refusal text before any reply", async () => {
    ipc.on("http:fetch", (args) => {
      throw `url not allowed on the configured scope: ${String(args.url)}`;
    });
    await expect(shellFetch("https://evil.test/")).rejects.toThrow("url not allowed on the configured scope: https://evil.test/");
  });
});

describe("shellFetch response", () => {
  it("exposes status, ok, final url and headers", async () => {
    serveChunks([chunk('{"a":', false), chunk("1}", true)]);
    const response = await shellFetch("https://api.test/v1");
    expect([response.status, response.statusText, response.ok, response.url]).toEqual([200, "OK", true, "https://api.test/v1"]);
    expect(response.headers.get("content-type")).toBe("application/json");
    expect(response.headers.getSetCookie?.() ?? response.headers.get("set-cookie")).toBeTruthy();
    await expect(response.json()).resolves.toEqual({ a: 1 });
    expect(response.bodyUsed).toBe(true);
    await expect(response.text()).rejects.toThrow("body already read");
  });

  it.each([[199, false], [200, true], [299, true], [300, false], [404, false]])("status %i is ok=%s", async (status, ok) => {
    ipc.on("http:fetch_send", () => head(status));
    serveChunks([chunk("", true)]);
    expect((await shellFetch("https://api.test/")).ok).toBe(ok);
  });

  it.each([101, 103, 204, 205, 304])("status %i has no body and reads as empty", async (status) => {
    ipc.on("http:fetch_send", () => head(status));
    const response = await shellFetch("https://api.test/");
    expect(response.body).toBeNull();
    await expect(response.text()).resolves.toBe("");
    expect(ipc.callsOf("http:fetch_read_body")).toEqual([]);
  });

  it("streams chunks in order, one host read per page read, keeping the bytes sent with the end flag", async () => {
    serveChunks([chunk("data: one\n"), chunk("data: two\n"), chunk("tail", true)]);
    const response = await shellFetch("https://api.test/");
    const reader = response.body!.getReader();
    const decoder = new TextDecoder();
    await flush();
    expect(ipc.callsOf("http:fetch_read_body")).toEqual([]); // nothing read before the page asks
    const first = await reader.read();
    expect(decoder.decode(first.value)).toBe("data: one\n");
    expect(ipc.callsOf("http:fetch_read_body")).toEqual([{ rid: BODY_RID }]);
    expect(decoder.decode((await reader.read()).value)).toBe("data: two\n");
    expect(decoder.decode((await reader.read()).value)).toBe("tail");
    expect((await reader.read()).done).toBe(true);
    expect(ipc.callsOf("http:fetch_read_body")).toHaveLength(3);
  });

  it("reads a large body whole, across chunks, without losing bytes", async () => {
    const parts = Array.from({ length: 50 }, (_, i) => String(i).padStart(4, "0").repeat(2000));
    serveChunks([...parts.map((part) => chunk(part)), chunk("", true)]);
    const text = await (await shellFetch("https://api.test/")).text();
    expect(text).toBe(parts.join(""));
  });

  it("a failed read errors the body with the host's text and cancels it", async () => {
    let reads = 0;
    ipc.on("http:fetch_read_body", () => {
      if (reads++ === 0) return chunk("part");
      throw "connection reset";
    });
    const response = await shellFetch("https://api.test/");
    await expect(response.text()).rejects.toThrow("connection reset");
    expect(ipc.callsOf("http:fetch_cancel_body")).toEqual([{ rid: BODY_RID }]);
  });

  it("cancelling the stream cancels the body at the host", async () => {
    serveChunks([chunk("a"), chunk("b")]);
    const response = await shellFetch("https://api.test/");
    const reader = response.body!.getReader();
    await reader.read();
    await reader.cancel();
    expect(ipc.callsOf("http:fetch_cancel_body")).toEqual([{ rid: BODY_RID }]);
  });
});

describe("shellFetch cancellation", () => {
  it("an already fired signal fails at once and sends nothing", async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(shellFetch("https://api.test/", { signal: controller.signal })).rejects.toThrow("Request cancelled");
    expect(ipc.calls).toEqual([]);
  });

  it("a signal fired while the request is created cancels it once its id is known", async () => {
    const created = deferred<number>();
    ipc.on("http:fetch", () => created.promise);
    const controller = new AbortController();
    const pending = shellFetch("https://api.test/", { signal: controller.signal });
    controller.abort();
    created.resolve(RID);
    await expect(pending).rejects.toThrow("Request cancelled");
    expect(ipc.callsOf("http:fetch_cancel")).toEqual([{ rid: RID }]);
    expect(ipc.callsOf("http:fetch_send")).toEqual([]);
  });

  it("a signal fired before the response head cancels the request", async () => {
    const sent = deferred<unknown>();
    ipc.on("http:fetch_send", () => sent.promise);
    const controller = new AbortController();
    const pending = shellFetch("https://api.test/", { signal: controller.signal });
    await flush();
    controller.abort();
    await expect(pending).rejects.toThrow("Request cancelled");
    expect(ipc.callsOf("http:fetch_cancel")).toEqual([{ rid: RID }]);
    sent.resolve(head()); // a late head changes nothing
    await flush();
    expect(ipc.callsOf("http:fetch_read_body")).toEqual([]);
  });

  it("a signal fired while the body is read cancels the body and errors the stream", async () => {
    const second = deferred<string>();
    let reads = 0;
    ipc.on("http:fetch_read_body", () => (reads++ === 0 ? chunk("first") : second.promise));
    const controller = new AbortController();
    const response = await shellFetch("https://api.test/", { signal: controller.signal });
    const reader = response.body!.getReader();
    expect(new TextDecoder().decode((await reader.read()).value)).toBe("first");
    const next = reader.read();
    await flush();
    controller.abort();
    await expect(next).rejects.toThrow("Request cancelled");
    expect(ipc.callsOf("http:fetch_cancel_body")).toEqual([{ rid: BODY_RID }]);
    expect(ipc.callsOf("http:fetch_cancel")).toEqual([]);
    second.resolve(chunk("late", true)); // a read answered after the cancel is dropped
    await flush();
  });

  it("a signal fired after the body ended changes nothing", async () => {
    serveChunks([chunk("all", true)]);
    const controller = new AbortController();
    const response = await shellFetch("https://api.test/", { signal: controller.signal });
    await expect(response.text()).resolves.toBe("all");
    controller.abort();
    expect(ipc.callsOf("http:fetch_cancel_body")).toEqual([]);
  });
});

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bytesToBase64 } from "../host/base64";
import { installFakeIpc, removeFakeIpc } from "../host/fakeIpc";
import {
  SERVICE_BASE_URL,
  VantorError,
  authLogin,
  authLogout,
  authVerify,
  chatCompletion,
  fetchModels,
  normalizeUser,
  streamChatCompletion,
  type ChatRequest,
  type HttpReply,
} from "./serviceClient";

interface Sent {
  url: string;
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

let sent: Sent[];
let answer: () => Response | HttpReply | Promise<Response | HttpReply>;

beforeEach(() => {
  sent = [];
  answer = () => new Response("{}", { status: 200 });
  vi.stubGlobal("fetch", async (url: string, init: Omit<Sent, "url">) => {
    sent.push({ url, ...init });
    return answer();
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  removeFakeIpc();
});

const json = (status: number, value: unknown) => () => new Response(JSON.stringify(value), { status });
const raw = (status: number, text: string | null) => () => new Response(text, { status });

function chunked(chunks: (string | Uint8Array)[], failAtEnd?: unknown) {
  const encoder = new TextEncoder();
  const state = { cancelled: false };
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      const next = chunks.shift();
      if (next === undefined) {
        if (failAtEnd !== undefined) controller.error(failAtEnd);
        else controller.close();
        return;
      }
      controller.enqueue(typeof next === "string" ? encoder.encode(next) : next);
    },
    cancel() {
      state.cancelled = true;
    },
  }, { highWaterMark: 0 });
  return { reply: () => new Response(body, { status: 200 }), state };
}

async function failure(work: Promise<unknown>): Promise<VantorError> {
  const error = await work.then(() => null, (e: unknown) => e);
  expect(error).toBeInstanceOf(VantorError);
  return error as VantorError;
}

const request: ChatRequest = { model: "m1", messages: [{ role: "user", content: "Hi" }], temperature: 0.7 };

describe("normalizeUser", () => {
  it.each([
    [undefined, { id: 0, email: "", username: "user" }],
    [null, { id: 0, email: "", username: "user" }],
    [{ email: "ann@example.com" }, { id: 0, email: "ann@example.com", username: "ann" }],
    [{ email: "no-at-sign" }, { id: 0, email: "no-at-sign", username: "no-at-sign" }],
    [{ email: "@example.com" }, { id: 0, email: "@example.com", username: "user" }],
    [{ username: "", name: "Ann B", email: "a@b.c" }, { id: 0, email: "a@b.c", username: "Ann B" }],
    [{ id: 0, username: "z" }, { id: 0, email: "", username: "z" }],
    [{ id: "", username: "z" }, { id: "", email: "", username: "z" }],
    [{ id: "u-7", username: 5, email: 9, token: "secret" }, { id: "u-7", email: "", username: "user" }],
  ])("%j gives %j", (value, user) => {
    expect(normalizeUser(value)).toEqual(user);
  });
});

describe("refused replies", () => {
  // status, body as sent → message, code
  it.each([
    [500, JSON.stringify({ error: "Server exploded", code: "E500" }), "Server exploded", "E500"],
    [400, JSON.stringify({ message: "Bad input" }), "Bad input", undefined],
    [402, JSON.stringify({ error: { message: "Quota used up", type: "quota" }, code: "Q" }), "Quota used up", "Q"],
    [422, JSON.stringify({ error: "", message: "Use the message" }), "Use the message", undefined],
    [401, JSON.stringify({ error: { type: "auth" }, message: "Token expired" }), "Token expired", undefined],
    [502, "<html><body>Bad gateway</body></html>", "Request failed (502)", undefined],
    [500, null, "Request failed (500)", undefined],
    [503, JSON.stringify(["not", "an", "object"]), "Request failed (503)", undefined],
    [404, JSON.stringify({ error: null, message: "", code: 17 }), "Request failed (404)", 17],
  ])("%i %s → %s", async (status, body, message, code) => {
    const calls = [
      () => fetchModels(),
      () => chatCompletion(request, "tok"),
      () => streamChatCompletion(request, "tok", { onDelta: () => {} }),
      () => authLogin("a@b.c", "pw"),
    ];
    for (const call of calls) {
      answer = raw(status, body);
      const error = await failure(call());
      expect([error.message, error.status, error.code, error.name]).toEqual([message, status, code, "VantorError"]);
    }
  });
});

describe("authLogin", () => {
  it("posts the e-mail and the password as given and answers the token and the normalised user", async () => {
    answer = json(200, { success: true, token: "t-1", user: { id: 3, email: "ann@example.com" } });
    expect(await authLogin("ann@example.com", " pass word ")).toEqual({
      token: "t-1",
      user: { id: 3, email: "ann@example.com", username: "ann" },
    });
    expect(sent).toEqual([
      {
        url: `${SERVICE_BASE_URL}/api/v1/auth/login`,
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: '{"email":"ann@example.com","password":" pass word "}',
      },
    ]);
  });

  it.each([
    [{ success: false }, "Login failed", undefined],
    [{ success: false, message: "not shown" }, "Login failed", undefined],
    [{ success: false, error: "Wrong password", code: "bad_credentials" }, "Wrong password", "bad_credentials"],
    [{ success: true, token: "", user: {} }, "Login failed", undefined],
    [{ success: true, token: "t" }, "Login failed", undefined],
    [{ success: "true", token: "t", user: {} }, "Login failed", undefined],
    [{ success: true, token: "t", user: {}, error: { message: "odd" } }, null, undefined],
  ])("a success status with %j", async (body, message, code) => {
    answer = json(200, body);
    if (message === null) {
      await expect(authLogin("a@b.c", "p")).resolves.toMatchObject({ token: "t" });
      return;
    }
    const error = await failure(authLogin("a@b.c", "p"));
    expect([error.message, error.status, error.code]).toEqual([message, 200, code]);
  });

  it("a success reply that is not JSON fails as Login failed", async () => {
    answer = raw(200, "<html>portal</html>");
    expect((await failure(authLogin("a@b.c", "p"))).message).toBe("Login failed");
  });

  it("passes a failure of the request itself on unchanged", async () => {
    answer = () => Promise.reject("connection refused");
    await expect(authLogin("a@b.c", "p")).rejects.toBe("connection refused");
  });
});

describe("authVerify and authLogout", () => {
  it("sends the bearer token and answers the named user", async () => {
    answer = json(200, { user: { id: 9, username: "ann", email: "ann@x.org", extra: 1 } });
    expect(await authVerify("tok-9")).toEqual({ id: 9, username: "ann", email: "ann@x.org" });
    expect(sent).toEqual([{ url: `${SERVICE_BASE_URL}/api/v1/auth/verify`, method: "GET", headers: { Authorization: "Bearer tok-9" } }]);
  });

  it.each([
    ["a 401", json(401, { user: { username: "ann" } })],
    ["a 500", raw(500, "oops")],
    ["a 200 without a body", raw(200, null)],
    ["a 200 with HTML", raw(200, "<p>hi</p>")],
    ["a 200 without user", json(200, { ok: true })],
    ["a 200 with a null user", json(200, { user: null })],
  ])("answers none for %s", async (_name, reply) => {
    answer = reply;
    expect(await authVerify("t")).toBeNull();
  });

  it("raises when the service cannot be reached", async () => {
    answer = () => Promise.reject(new TypeError("unreachable"));
    await expect(authVerify("t")).rejects.toThrow("unreachable");
  });

  it("logout posts the bearer token and never raises", async () => {
    answer = raw(500, "down");
    await expect(authLogout("tok")).resolves.toBeUndefined();
    answer = () => Promise.reject("unreachable");
    await expect(authLogout("tok")).resolves.toBeUndefined();
    expect(sent.map((s) => [s.url, s.method, s.headers, s.body])).toEqual([
      [`${SERVICE_BASE_URL}/api/v1/auth/logout`, "POST", { Authorization: "Bearer tok" }, undefined],
      [`${SERVICE_BASE_URL}/api/v1/auth/logout`, "POST", { Authorization: "Bearer tok" }, undefined],
    ]);
  });
});

describe("fetchModels", () => {
  it("keeps the entries with a text id, in order, without a token", async () => {
    answer = json(200, { data: [{ id: "b", owned_by: "x" }, { id: 3 }, "c", null, [], { name: "n" }, { id: "a" }] });
    expect(await fetchModels()).toEqual([{ id: "b", owned_by: "x" }, { id: "a" }]);
    expect(sent).toEqual([{ url: `${SERVICE_BASE_URL}/v1/models`, method: "GET" }]);
  });

  it.each([[{}], [{ data: "x" }], [[1, 2]]])("answers an empty list for %j", async (body) => {
    answer = json(200, body);
    expect(await fetchModels()).toEqual([]);
  });
});

describe("chatCompletion", () => {
  it("sends the caller's fields in order, then stream false, with the bearer token", async () => {
    answer = json(200, { choices: [{ message: { role: "assistant", content: "Hello" } }] });
    const withLimit = { ...request, max_tokens: 200 };
    expect(await chatCompletion(withLimit, "tok")).toBe("Hello");
    expect(sent).toEqual([
      {
        url: `${SERVICE_BASE_URL}/v1/chat/completions`,
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: "Bearer tok" },
        body: '{"model":"m1","messages":[{"role":"user","content":"Hi"}],"temperature":0.7,"max_tokens":200,"stream":false}',
      },
    ]);
  });

  it.each([[{ choices: [] }], [{ choices: [{ message: { content: null } }] }], [{ choices: [{}] }], [{}]])(
    "answers the empty text for %j",
    async (body) => {
      answer = json(200, body);
      expect(await chatCompletion(request, "t")).toBe("");
    },
  );
});

const piece = (text: string) => `data: ${JSON.stringify({ choices: [{ delta: { content: text } }] })}\n`;

async function stream(chunks: (string | Uint8Array)[]) {
  const { reply, state } = chunked(chunks);
  answer = reply;
  const deltas: string[] = [];
  const whole = await streamChatCompletion(request, "tok", { onDelta: (d) => deltas.push(d) });
  return { whole, deltas, state };
}

describe("streamChatCompletion", () => {
  it("sends stream true with the cancel signal and delivers each piece as its line completes", async () => {
    const controller = new AbortController();
    const { reply } = chunked([piece("Once"), piece(" upon"), "data: [DONE]\n"]);
    answer = reply;
    const deltas: string[] = [];
    const whole = await streamChatCompletion(request, "tok", { onDelta: (d) => deltas.push(d), signal: controller.signal });
    expect([whole, deltas]).toEqual(["Once upon", ["Once", " upon"]]);
    expect(sent[0].body).toBe('{"model":"m1","messages":[{"role":"user","content":"Hi"}],"temperature":0.7,"stream":true}');
    expect(sent[0].signal).toBe(controller.signal);
  });

  it("gives the same pieces however the body is cut into chunks, multi-byte characters included", async () => {
    const body = new TextEncoder().encode(piece("Grüße ") + ": comment\r\n\r\n" + piece("😀 café") + "data: [DONE]\n");
    const expected = await stream([body]);
    expect(expected.whole).toBe("Grüße 😀 café");
    for (let cut = 1; cut < body.length; cut++) {
      for (const second of [cut + 1, cut + 3]) {
        const chunks = [body.slice(0, cut), body.slice(cut, second), body.slice(second)].filter((c) => c.length > 0);
        const got = await stream(chunks);
        expect(got.whole).toBe(expected.whole);
        expect(got.deltas).toEqual(expected.deltas);
      }
    }
  });

  it("reads the line forms: CRLF, no blank after data:, leading blanks, comments, events, lines after [DONE]", async () => {
    const { whole, deltas } = await stream([
      'data:{"choices":[{"delta":{"content":"a"}}]}\r\n',
      "   " + piece("b").trimEnd() + "   \r\n",
      ": keep-alive\n",
      "event: message\nid: 4\n\n",
      'data: {"choices":[{"delta":{"content":null}}]}\n',
      'data: {"choices":[{"delta":{}}]}\n',
      "data: not json\n",
      "data:\n",
      "data: [DONE]\n",
      piece("c"),
    ]);
    expect(deltas).toEqual(["a", "b", "c"]);
    expect(whole).toBe("abc");
  });

  it("loses a JSON object split over two data lines", async () => {
    const { whole } = await stream(['data: {"choices":[{"delta":\n', 'data: {"content":"x"}}]}\n', piece("y")]);
    expect(whole).toBe("y");
  });

  it("reads a last line without LF and drops the bytes of a character cut off at the very end", async () => {
    expect((await stream([piece("a"), piece("b").trimEnd()])).whole).toBe("ab");
    const euro = new TextEncoder().encode("€");
    const cutOff = new Uint8Array([...new TextEncoder().encode(piece("z").trimEnd()), euro[0], euro[1]]);
    expect((await stream([cutOff])).whole).toBe("z");
  });

  it("raises an error frame after the text before it was delivered, and stops reading", async () => {
    const { reply, state } = chunked([
      piece("partial"),
      'data: {"error":{"message":"Model overloaded","type":"overloaded"}}\n' + piece("never"),
      piece("never either"),
    ]);
    answer = reply;
    const deltas: string[] = [];
    const error = await failure(streamChatCompletion(request, "t", { onDelta: (d) => deltas.push(d) }));
    expect([error.message, error.status, error.code]).toEqual(["Model overloaded", undefined, "overloaded"]);
    expect(deltas).toEqual(["partial"]);
    expect(state.cancelled).toBe(true);
  });

  it.each([
    ['{"error":"plain text"}', undefined],
    ['{"error":{"message":"","type":"t"}}', "t"],
    ['{"error":true}', undefined],
  ])("an error frame %s raises Stream error", async (frame, code) => {
    answer = chunked([`data: ${frame}\n`]).reply;
    const error = await failure(streamChatCompletion(request, "t", { onDelta: () => {} }));
    expect([error.message, error.code]).toEqual(["Stream error", code]);
  });

  it("ignores error fields that are not set", async () => {
    const { whole } = await stream(['data: {"error":null,"choices":[{"delta":{"content":"k"}}]}\n', 'data: {"error":0}\n', 'data: {"error":""}\n']);
    expect(whole).toBe("k");
  });

  it("passes a body cut off by the connection on unchanged, after the pieces before it", async () => {
    const cut = new TypeError("connection reset");
    const { reply } = chunked([piece("half")], cut);
    answer = reply;
    const deltas: string[] = [];
    await expect(streamChatCompletion(request, "t", { onDelta: (d) => deltas.push(d) })).rejects.toBe(cut);
    expect(deltas).toEqual(["half"]);
  });

  it("a reply without a body: its text is parsed whole, errors dropped, onDelta at most once", async () => {
    const deltas: string[] = [];
    answer = () => new Response(null, { status: 204 });
    expect(await streamChatCompletion(request, "t", { onDelta: (d) => deltas.push(d) })).toBe("");
    expect(deltas).toEqual([]);
    const text = piece("one") + 'data: {"error":{"message":"dropped"}}\n' + piece("two");
    answer = () => ({ status: 200, ok: true, body: null, json: async () => ({}), text: async () => text });
    expect(await streamChatCompletion(request, "t", { onDelta: (d) => deltas.push(d) })).toBe("onetwo");
    expect(deltas).toEqual(["onetwo"]);
  });
});

describe("inside the desktop shell", () => {
  it("goes through the host's HTTP service", async () => {
    const ipc = installFakeIpc();
    ipc.on("http:fetch", () => 1);
    ipc.on("http:fetch_send", () => ({ status: 200, statusText: "OK", url: "", headers: [], rid: 2 }));
    const body = new TextEncoder().encode(JSON.stringify({ data: [{ id: "m" }] }));
    const framed = new Uint8Array([...body, 1]);
    ipc.on("http:fetch_read_body", () => bytesToBase64(framed));
    expect(await fetchModels()).toEqual([{ id: "m" }]);
    expect(ipc.callsOf("http:fetch")).toEqual([{ method: "GET", url: `${SERVICE_BASE_URL}/v1/models`, headers: [] }]);
    expect(sent).toEqual([]);
  });
});

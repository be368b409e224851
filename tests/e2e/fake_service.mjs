// A fake Vantor service for the end-to-end tests: the account and AI endpoints on
// SERVICE_PORT, answering with a built-in account by default, with answers that a
// test scripts per route, and every request recorded (method, path, headers, body).
import { SERVICE_PORT, startServer } from "./fake_servers.mjs";

export const ACCOUNT = {
  email: "writer@example.com",
  password: "correct horse",
  token: "fake-token-7f3a9c",
  user: { id: 42, email: "writer@example.com", username: "writer" },
};

export const MODELS = [{ id: "gpt-oss:20b", object: "model" }, { id: "story-large", object: "model" }];

export const ROUTES = {
  login: "POST /api/v1/auth/login",
  verify: "GET /api/v1/auth/verify",
  logout: "POST /api/v1/auth/logout",
  models: "GET /v1/models",
  chat: "POST /v1/chat/completions",
};

/// Lines of a streamed reply, for `{ stream: [...] }` answers.
export const sse = {
  delta: (text) => `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content: text } }] })}\n\n`,
  error: (message, type = "server_error") => `data: ${JSON.stringify({ error: { message, type } })}\n\n`,
  done: "data: [DONE]\n\n",
};

/// Answers a test can queue for a route:
///   { status, json }                         a JSON body
///   { status, body, contentType }            any body ("" for none)
///   { stall: true }                          never answers (until the service closes)
///   { stream: [chunks], gapMs, cut }         a text/event-stream body written chunk by chunk,
///                                            `gapMs` apart; `cut` breaks the connection after the
///                                            last chunk instead of ending the body
///   (req, res, body) => void                 anything else
export async function startFakeService(certificate, { port = SERVICE_PORT, account = ACCOUNT, models = MODELS } = {}) {
  const queues = new Map();
  const stalled = new Set();
  let chatReply = "Once upon a time.";

  const bearerOk = (req) => req.headers.authorization === `Bearer ${account.token}`;
  const unauthorized = { status: 401, json: { error: "Invalid or expired token", code: "unauthorized" } };

  // What the service answers when a route has nothing queued.
  const defaults = {
    [ROUTES.login]: (req, body) => {
      let sent = {};
      try {
        sent = JSON.parse(body);
      } catch {}
      if (sent.email === account.email && sent.password === account.password) {
        return { status: 200, json: { success: true, token: account.token, user: account.user } };
      }
      return { status: 401, json: { success: false, error: "Invalid email or password", code: "invalid_credentials" } };
    },
    [ROUTES.verify]: (req) => (bearerOk(req) ? { status: 200, json: { user: account.user } } : unauthorized),
    [ROUTES.logout]: () => ({ status: 200, json: { success: true } }),
    [ROUTES.models]: () => ({ status: 200, json: { object: "list", data: models } }),
    [ROUTES.chat]: (req, body) => {
      if (!bearerOk(req)) return unauthorized;
      let sent = {};
      try {
        sent = JSON.parse(body);
      } catch {}
      if (sent.stream) return { stream: [...chatReply.split(/(?<= )/).map(sse.delta), sse.done], gapMs: 20 };
      return { status: 200, json: { choices: [{ index: 0, message: { role: "assistant", content: chatReply } }] } };
    },
  };

  function respond(answer, req, res, body) {
    if (typeof answer === "function") return answer(req, res, body);
    if (answer.stall) {
      stalled.add(res);
      return;
    }
    if (answer.stream) {
      res.writeHead(answer.status ?? 200, { "Content-Type": "text/event-stream", "Cache-Control": "no-cache" });
      const chunks = [...answer.stream];
      const next = () => {
        if (res.destroyed) return;
        const chunk = chunks.shift();
        if (chunk === undefined) {
          if (answer.cut) res.socket?.destroy();
          else res.end();
          return;
        }
        res.write(chunk);
        setTimeout(next, answer.gapMs ?? 10);
      };
      next();
      return;
    }
    const status = answer.status ?? 200;
    if (answer.json !== undefined) {
      res.writeHead(status, { "Content-Type": "application/json" });
      res.end(JSON.stringify(answer.json));
    } else {
      res.writeHead(status, { "Content-Type": answer.contentType ?? "text/plain" });
      res.end(answer.body ?? "");
    }
  }

  const server = await startServer(certificate, port, (req, res, body) => {
    const route = `${req.method} ${new URL(req.url, "https://x").pathname}`;
    const queued = queues.get(route);
    const answer = queued?.length ? queued.shift() : defaults[route]?.(req, body) ?? { status: 404, json: { error: "Not found" } };
    respond(answer, req, res, body);
  });

  return {
    url: server.url,
    /// Every request, in order: { method, url, headers, body }.
    requests: server.requests,
    /// The requests of one route (a ROUTES value), in order.
    requestsTo: (route) => server.requests.filter((r) => `${r.method} ${new URL(r.url, "https://x").pathname}` === route),
    /// Queues answers for a route; each request takes the next one, then the defaults apply again.
    script(route, ...answers) {
      if (!queues.has(route)) queues.set(route, []);
      queues.get(route).push(...answers);
    },
    /// The text that the default chat completion answers (streamed word by word, or whole).
    setChatReply(text) {
      chatReply = text;
    },
    /// Drops queued answers and forgets the recorded requests.
    reset() {
      queues.clear();
      server.requests.length = 0;
    },
    async close() {
      for (const res of stalled) res.destroy();
      await server.close();
    },
  };
}

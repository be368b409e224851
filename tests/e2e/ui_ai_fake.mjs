// A scripted stand-in for the AI service on the service port: sign-in, verification and models
// answer at once; every chat completion waits for the test, which answers a plain request with a
// text and drives a streamed one piece by piece (pieces, an error frame, the end).
import { SERVICE_PORT, makeCertificate, startServer } from "./fake_servers.mjs";

export const FAKE_TOKEN = "tok-e2e";
export const FAKE_USER = { id: 7, email: "ann@example.com", username: "ann" };

const sse = (payload) => `data: ${JSON.stringify(payload)}\n\n`;

/// Starts the fake on the service port with a certificate made in `dir`; `certFile` goes to the program.
export async function startAiFake(dir) {
  const certificate = makeCertificate(dir);
  const pending = []; // chat completions the test has not answered yet
  const server = await startServer(certificate, SERVICE_PORT, (req, res, body) => {
    const json = (status, value) => {
      res.writeHead(status, { "Content-Type": "application/json" });
      res.end(JSON.stringify(value));
    };
    if (req.url === "/api/v1/auth/login") return json(200, { success: true, token: FAKE_TOKEN, user: FAKE_USER });
    if (req.url === "/api/v1/auth/verify") return json(200, { user: FAKE_USER });
    if (req.url === "/api/v1/auth/logout") return json(200, {});
    if (req.url === "/v1/models") return json(200, { data: [{ id: "gpt-oss:20b" }] });
    if (req.url !== "/v1/chat/completions") return json(404, { error: "not found" });
    const request = JSON.parse(body);
    let closed = false;
    res.on("close", () => (closed = true));
    pending.push({
      receivedAt: Date.now(),
      body,
      request,
      get closed() {
        return closed;
      },
      /** Answers a plain completion with `content`. */
      reply(content) {
        json(200, { choices: [{ message: { role: "assistant", content } }] });
      },
      refuse(status, message) {
        json(status, { error: message });
      },
      /** Starts the streamed answer; then piece(), errorFrame(), end(). */
      begin() {
        res.writeHead(200, { "Content-Type": "text/event-stream", "Cache-Control": "no-cache" });
        res.flushHeaders();
      },
      piece(text) {
        if (!closed) res.write(sse({ choices: [{ delta: { content: text } }] }));
      },
      errorFrame(message) {
        if (!closed) res.write(sse({ error: { message, type: "server_error" } }));
      },
      end() {
        if (!closed) res.end("data: [DONE]\n\n");
      },
    });
  });
  return {
    certFile: certificate.certFile,
    requests: server.requests,
    pending,
    /** The next chat completion the program sends (waits until it arrives). */
    async next(ms = 15_000) {
      const start = Date.now();
      while (pending.length === 0) {
        if (Date.now() - start > ms) throw new Error("no chat completion arrived");
        await new Promise((r) => setTimeout(r, 50));
      }
      return pending.shift();
    },
    close: () => server.close(),
  };
}

// Local HTTPS servers standing in for the service hosts of the test build
// (see service_hosts.test.json), with a self-signed certificate made per run.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer } from "node:https";
import { join } from "node:path";

export const SERVICE_PORT = 18443; // serviceBaseUrl: https://127.0.0.1:18443
export const MAKER_PORT = 18444; // makerSite: https://localhost:18444
export const UPDATE_PORT = 18445; // updateBaseUrl: https://127.0.0.1:18445
export const OUTSIDE_PORT = 18446; // in no scope

/// A certificate for 127.0.0.1 and localhost in `dir`; returns {cert, key, certFile}.
export function makeCertificate(dir) {
  const certFile = join(dir, "cert.pem");
  const keyFile = join(dir, "key.pem");
  execFileSync("openssl", [
    "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
    "-keyout", keyFile, "-out", certFile, "-subj", "/CN=127.0.0.1",
    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
    "-addext", "basicConstraints=critical,CA:TRUE",
  ], { stdio: "ignore", timeout: 30_000 });
  return { cert: readFileSync(certFile), key: readFileSync(keyFile), certFile };
}

/// An HTTPS server on 127.0.0.1:`port` answering with `handler(req, res)`; it
/// records every request it receives and closes all connections on `close()`.
export async function startServer(certificate, port, handler) {
  const requests = [];
  const sockets = new Set();
  const server = createServer({ cert: certificate.cert, key: certificate.key }, (req, res) => {
    let body = "";
    req.on("data", (d) => (body += d));
    req.on("end", () => {
      requests.push({ method: req.method, url: req.url, headers: req.headers, body });
      handler(req, res, body);
    });
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return {
    requests,
    url: `https://127.0.0.1:${port}`,
    close() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

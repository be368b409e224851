// The update site of the test build (updateBaseUrl https://127.0.0.1:18445): "/latest", the
// manifest for the running version and the installers, each scripted per test, with every
// request recorded.
import { createHash } from "node:crypto";
import { UPDATE_PORT, startServer } from "./fake_servers.mjs";

export const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

/// Starts the site. `routes` maps a path to a handler `(req, res)` or to [status, body, headers?];
/// `hold` names paths whose answer waits until `release(path)`. Unknown paths answer 404.
export async function startUpdateSite(certificate, routes = {}) {
  const held = new Map();
  const holds = new Set();
  const site = await startServer(certificate, UPDATE_PORT, (req, res) => {
    const path = new URL(req.url, "https://x").pathname;
    const answer = () => {
      const route = site.routes[path];
      if (typeof route === "function") return route(req, res);
      const [status, body, headers = {}] = route ?? [404, "not found"];
      const bytes = Buffer.isBuffer(body) ? body : Buffer.from(String(body));
      res.writeHead(status, { "Content-Type": "application/octet-stream", "Content-Length": bytes.length, ...headers });
      res.end(bytes);
    };
    if (holds.has(path)) held.set(path, [...(held.get(path) ?? []), answer]);
    else answer();
  });
  site.routes = routes;
  site.hold = (path) => holds.add(path);
  site.release = (path) => {
    holds.delete(path);
    for (const answer of held.get(path) ?? []) answer();
    held.delete(path);
  };
  site.paths = () => site.requests.map((r) => r.url);
  return site;
}

/// The routes of a site that offers `version` with a manifest for 0.9.0 naming `setup` and its checksum.
export function offering({ version = "1.0.0", setup = "Quillary_1.0.0_amd64.deb", installer = Buffer.from("pretend package\n"), checksum } = {}) {
  return {
    "/latest": [200, `${version}\n`],
    "/updatehashes/v0.9.0.txt": [200, `# manifest\nfrom=0.9.0\nto=${version}\nsetup=${setup}\nsetup_sha256=${checksum ?? sha256(installer)}\n`],
    [`/downloads/${setup}`]: [200, installer],
  };
}

// Reads the Secret Service of the test's D-Bus session with gdbus and secret-tool.
import { execFileSync } from "node:child_process";
import { lstatSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

const gdbus = (...args) => execFileSync("gdbus", ["call", "--session", "--dest", "org.freedesktop.secrets", ...args], {
  encoding: "utf8",
  timeout: 10_000,
});

/// Every stored item as {path, attributes, secret}.
export function secretItems() {
  const found = gdbus("--object-path", "/org/freedesktop/secrets", "--method",
    "org.freedesktop.Secret.Service.SearchItems", "{}");
  const paths = [...found.matchAll(/'(\/org\/freedesktop\/secrets\/collection\/[^']+)'/g)].map((m) => m[1]);
  return paths.flatMap((path) => {
    let text;
    try {
      text = gdbus("--object-path", path, "--method", "org.freedesktop.DBus.Properties.Get",
        "org.freedesktop.Secret.Item", "Attributes");
    } catch {
      return []; // deleted between the search and this read
    }
    const attributes = Object.fromEntries([...text.matchAll(/'([^']*)': '([^']*)'/g)].map((m) => [m[1], m[2]]));
    let secret = null;
    try {
      const lookup = Object.entries(attributes).flat();
      secret = execFileSync("secret-tool", ["lookup", ...lookup], { encoding: "utf8", timeout: 10_000 });
    } catch {
      // locked or gone
    }
    return [{ path, attributes, secret }];
  });
}

/// Every regular file below `dir` whose bytes contain `needle`: where a secret must never be.
export function filesContaining(dir, needle) {
  const hits = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const stat = lstatSync(path);
    if (stat.isDirectory()) hits.push(...filesContaining(path, needle));
    else if (stat.isFile() && readFileSync(path).includes(needle)) hits.push(path);
  }
  return hits;
}

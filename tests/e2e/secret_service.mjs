// Reads the Secret Service of the test's D-Bus session with gdbus and secret-tool.
import { execFileSync } from "node:child_process";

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

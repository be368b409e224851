import { describe, expect, it } from "vitest";
import { checkForUpdate, compareVersions, parseUpdateManifest, parseVersion, type FetchResponse } from "./updateCheck";

describe("versions", () => {
  it.each([
    ["V1.2.3", [1, 2, 3]],
    ["1.0.0-rc.2", [1, 0, 0, 0, 2]],
    ["1.0.0+build", [1, 0, 0, 0]],
    ["1..2", [1, 0, 2]],
    ["2b3.4", [2, 4]],
    ["x", [0]],
    ["", [0]],
    ["  v7 \n", [7]],
  ])("parseVersion(%j)", (text, numbers) => {
    expect(parseVersion(text)).toEqual(numbers);
  });

  it.each([
    ["V1.2", "1.2.0", 0],
    ["v1.2", "1.2", 0],
    ["1.10", "1.9", 1],
    ["2", "1.99.99", 1],
    ["1.0.0-beta", "1.0.0", 0],
    ["1.0.0-rc.2", "1.0.0", 1],
    ["0.9.0", "0.9.1", -1],
    ["junk", "0", 0],
    ["1.2.3+build.7", "1.2.3", 1],
  ] as const)("compareVersions(%j, %j) is %i", (a, b, result) => {
    expect(compareVersions(a, b)).toBe(result);
    expect(compareVersions(b, a)).toBe(-result || 0);
  });
});

describe("parseUpdateManifest", () => {
  it("takes keys and values trimmed, skips comments and lines without a key, a later key wins", () => {
    const text = [
      "# comment",
      "",
      "  setup  =  Quillary_1.0.0.deb  ",
      "setup_sha256=abc=def",
      "=orphan",
      "no equals sign",
      "to=1.0.0\r",
      "Setup=ignored",
      "msi=",
      "setup=Quillary_1.0.1.deb",
      "unknown=x",
    ].join("\n");
    expect(parseUpdateManifest(text)).toEqual({ from: "", to: "1.0.0", setup: "Quillary_1.0.1.deb", setupSha256: "abc=def" });
  });

  it("a lone carriage return does not end a line; empty text gives only from and to", () => {
    expect(parseUpdateManifest("to=2\rsetup=x")).toEqual({ from: "", to: "2\rsetup=x" });
    expect(parseUpdateManifest("")).toEqual({ from: "", to: "" });
  });
});

/** A fake site: path → [status, body] or an Error to throw. */
function site(routes: Record<string, [number, string] | Error>) {
  const requested: string[] = [];
  const fetchFn = async (url: string): Promise<FetchResponse> => {
    requested.push(url);
    const route = routes[new URL(url).pathname];
    if (route instanceof Error) throw route;
    const [status, body] = route ?? [404, "not found"];
    return { ok: status >= 200 && status < 300, status, text: async () => body, arrayBuffer: async () => new TextEncoder().encode(body).buffer };
  };
  return { fetchFn, requested };
}

const BASE = "https://updates.test";

describe("checkForUpdate", () => {
  it.each([
    ["an empty latest version", { "/latest": [200, "  \n"] }, { status: "up-to-date", currentVersion: "0.9.0", latestVersion: "" }],
    ["the running version", { "/latest": [200, "0.9.0"] }, { status: "up-to-date", currentVersion: "0.9.0", latestVersion: "0.9.0" }],
    ["an older version", { "/latest": [200, "0.8"] }, { status: "up-to-date", currentVersion: "0.9.0", latestVersion: "0.8" }],
    ["a 503 for /latest", { "/latest": [503, ""] }, { status: "error", currentVersion: "0.9.0", error: "Version check failed (HTTP 503)." }],
    ["no manifest", { "/latest": [200, "1.0.0\n"] }, { status: "available", currentVersion: "0.9.0", latestVersion: "1.0.0", manifest: null }],
    [
      "a manifest not leading beyond the running version",
      { "/latest": [200, "1.0.0"], "/updatehashes/v0.9.0.txt": [200, "to=0.9.0\nsetup=Quillary_a.deb"] },
      { status: "available", currentVersion: "0.9.0", latestVersion: "1.0.0", manifest: null },
    ],
    [
      "a manifest with an empty to",
      { "/latest": [200, "1.0.0"], "/updatehashes/v0.9.0.txt": [200, "setup=Quillary_a.deb"] },
      { status: "available", currentVersion: "0.9.0", latestVersion: "1.0.0", manifest: { from: "", to: "", setup: "Quillary_a.deb" } },
    ],
    [
      "a failing manifest request",
      { "/latest": [200, "1.0.0"], "/updatehashes/v0.9.0.txt": new Error("host unreachable") },
      { status: "error", currentVersion: "0.9.0", latestVersion: "1.0.0", error: "host unreachable" },
    ],
    ["a failing /latest request", { "/latest": new Error("refused") }, { status: "error", currentVersion: "0.9.0", error: "refused" }],
  ] as const)("%s", async (_name, routes, result) => {
    const { fetchFn } = site(routes as Record<string, [number, string] | Error>);
    expect(await checkForUpdate("0.9.0", fetchFn, BASE)).toEqual(result);
  });

  it("asks for the manifest of the running version only after a newer latest one", async () => {
    const { fetchFn, requested } = site({ "/latest": [200, "1.4.0"], "/updatehashes/v0.9.0.txt": [200, "to=1.3.0"] });
    const result = await checkForUpdate("0.9.0", fetchFn, BASE);
    expect(requested).toEqual([`${BASE}/latest`, `${BASE}/updatehashes/v0.9.0.txt`]);
    expect(result).toMatchObject({ status: "available", manifest: { to: "1.3.0" } });
  });
});

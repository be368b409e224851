// The update check: is a newer version published on the update site, and does the site keep an
// installable manifest for the running version?
import { errorText, isInShell } from "../host/bridge";
import { shellFetch } from "../host/http";

/** The update site's origin, fixed at build time (no trailing slash). */
export const UPDATE_BASE_URL: string = __SERVICE_HOSTS__.updateBaseUrl.replace(/\/+$/, "");
export const DOWNLOADS_PATH = "/downloads";

export interface UpdateManifest {
  from: string;
  to: string;
  released?: string;
  setup?: string;
  setupSha256?: string;
  msi?: string;
  msiSha256?: string;
  prevManifest?: string;
  prevManifestSha256?: string;
}

export type UpdateCheckResult =
  | { status: "available"; currentVersion: string; latestVersion: string; manifest: UpdateManifest | null }
  | { status: "up-to-date"; currentVersion: string; latestVersion: string }
  | { status: "error"; currentVersion: string; latestVersion?: string; error: string };

/** An answer of the update site, as far as the check and the download read it. */
export interface FetchResponse {
  ok: boolean;
  status: number;
  text(): Promise<string>;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export type UpdateFetch = (url: string) => Promise<FetchResponse>;

/**
 * Removes white space at both ends: tabs, line breaks, spaces, no-break and other Unicode spaces,
 * line and paragraph separators and the byte-order mark, the set JavaScript's own trim removes.
 */
export function trimText(text: string): string {
  return text.trim();
}

/** The numbers of a version text, split at ".", "-" and "+"; a part not starting with a digit counts 0. */
export function parseVersion(version: string): number[] {
  let text = trimText(version);
  if (text.startsWith("v") || text.startsWith("V")) text = text.slice(1);
  return text.split(/[.+-]/).map((part) => {
    const digits = /^\s*(\d+)/.exec(part);
    return digits ? Number(digits[1]) : 0;
  });
}

/** 1 when `a` is newer than `b`, -1 when older, 0 when equal (missing parts count 0). */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = parseVersion(a);
  const right = parseVersion(b);
  for (let k = 0; k < Math.max(left.length, right.length); k++) {
    const x = left[k] ?? 0;
    const y = right[k] ?? 0;
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

const OPTIONAL_KEYS: ReadonlyArray<[string, keyof UpdateManifest]> = [
  ["released", "released"],
  ["setup", "setup"],
  ["setup_sha256", "setupSha256"],
  ["msi", "msi"],
  ["msi_sha256", "msiSha256"],
  ["prev_manifest", "prevManifest"],
  ["prev_manifest_sha256", "prevManifestSha256"],
];

/** Key=value lines; "#" comments and lines without a key are skipped; a later key wins. */
export function parseUpdateManifest(text: string): UpdateManifest {
  const values = new Map<string, string>();
  for (const raw of text.split("\n")) {
    const line = trimText(raw.endsWith("\r") ? raw.slice(0, -1) : raw);
    if (line === "" || line.startsWith("#")) continue;
    const eq = line.indexOf("=");
    if (eq === -1) continue;
    const key = trimText(line.slice(0, eq));
    if (key === "") continue;
    values.set(key, trimText(line.slice(eq + 1)));
  }
  const manifest: UpdateManifest = { from: values.get("from") ?? "", to: values.get("to") ?? "" };
  for (const [key, field] of OPTIONAL_KEYS) {
    const value = values.get(key);
    if (value) manifest[field] = value;
  }
  return manifest;
}

/** The message of an error object, any other failure value as text. */
export { errorText };

export function isInsideShell(): boolean {
  return isInShell();
}

/** Inside the shell every request goes through the host's HTTP service (and its permission table). */
export async function getUpdateFetch(): Promise<UpdateFetch> {
  try {
    if (isInsideShell()) return (url) => shellFetch(url);
  } catch {
    // Fall through to the page's own fetch.
  }
  return (url) => fetch(url);
}

/** One check; never throws: every failure is a result with status "error". */
export async function checkForUpdate(
  currentVersion: string,
  fetchFn: UpdateFetch,
  baseUrl: string = UPDATE_BASE_URL,
): Promise<UpdateCheckResult> {
  let latestVersion: string;
  try {
    const response = await fetchFn(`${baseUrl}/latest`);
    if (!response.ok) {
      return { status: "error", currentVersion, error: `Version check failed (HTTP ${response.status}).` };
    }
    latestVersion = trimText(await response.text());
  } catch (failure) {
    return { status: "error", currentVersion, error: errorText(failure) };
  }
  if (latestVersion === "" || compareVersions(latestVersion, currentVersion) <= 0) {
    return { status: "up-to-date", currentVersion, latestVersion };
  }
  try {
    const response = await fetchFn(`${baseUrl}/updatehashes/v${currentVersion}.txt`);
    if (!response.ok) return { status: "available", currentVersion, latestVersion, manifest: null };
    const manifest = parseUpdateManifest(await response.text());
    if (manifest.to !== "" && compareVersions(manifest.to, currentVersion) <= 0) {
      return { status: "available", currentVersion, latestVersion, manifest: null };
    }
    return { status: "available", currentVersion, latestVersion, manifest };
  } catch (failure) {
    return { status: "error", currentVersion, latestVersion, error: errorText(failure) };
  }
}

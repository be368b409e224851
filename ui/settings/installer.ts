// Downloading, verifying and starting the installer that the update manifest names.
import { writeFile } from "../host/fs";
import { shellFetch } from "../host/http";
import { openPath } from "../host/opener";
import { downloadDir, joinPath } from "../host/path";
import { closeWindow } from "../host/window";
import { DOWNLOADS_PATH, UPDATE_BASE_URL, trimText, type UpdateManifest } from "./updateCheck";

export type InstallerPlatform = "windows" | "linux";

/**
 * Installer names each platform accepts: "Quillary_", one or more of [0-9A-Za-z._-], then the
 * platform's installer extension, case-sensitive. On Linux the package is a ".deb", which the
 * system handler opens in the desktop's software installer.
 */
export const INSTALLER_NAME_PATTERNS: Readonly<Record<InstallerPlatform, RegExp>> = {
  windows: /^Quillary_[0-9A-Za-z._-]+\.(exe|msi)$/,
  linux: /^Quillary_[0-9A-Za-z._-]+\.deb$/,
};

/** The platform this page runs on, as far as installers go; null where none is published. */
export function installerPlatform(platform: string = navigator.platform): InstallerPlatform | null {
  if (/^win/i.test(platform)) return "windows";
  if (/linux/i.test(platform)) return "linux";
  return null;
}

export function isValidInstallerName(value: unknown, platform: InstallerPlatform | null = installerPlatform()): boolean {
  if (typeof value !== "string" || platform === null) return false;
  if (value.includes("..") || value.includes("/") || value.includes("\\")) return false;
  return INSTALLER_NAME_PATTERNS[platform].test(value);
}

export function downloadUrl(name: string): string {
  return `${UPDATE_BASE_URL}${DOWNLOADS_PATH}/${name}`;
}

export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes as Uint8Array<ArrayBuffer>));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

export class IntegrityError extends Error {
  constructor(expected: string, actual: string) {
    super(
      "Integrity check failed — the downloaded installer does not match the published checksum. Update aborted for your safety.\n" +
        `expected ${expected}\n` +
        `actual   ${actual}`,
    );
    this.name = "IntegrityError";
  }
}

/** Fails with `IntegrityError` unless the bytes' SHA-256 is exactly the expected one (case and surrounding blanks aside). */
export async function verifyChecksum(bytes: Uint8Array, expected: string): Promise<void> {
  const actual = (await sha256Hex(bytes)).toLowerCase();
  const wanted = trimText(expected).toLowerCase();
  if (actual !== wanted) throw new IntegrityError(wanted, actual);
}

/** Bytes received so far and the length the site announced (null when it announced none). */
export interface DownloadProgress {
  received: number;
  total: number | null;
}

export interface DownloadResponse {
  ok: boolean;
  status: number;
  headers?: { get(name: string): string | null };
  body?: ReadableStream<Uint8Array> | null;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** The host services the sequence uses; tests put fakes in their place. */
export interface InstallServices {
  fetch(url: string): Promise<DownloadResponse>;
  writeToDownloads(name: string, bytes: Uint8Array): Promise<void>;
  downloadsFolder(): Promise<string>;
  join(folder: string, name: string): Promise<string>;
  openWithSystem(path: string): Promise<void>;
  requestWindowClose(): Promise<void>;
  platform: InstallerPlatform | null;
}

export const hostInstallServices: InstallServices = {
  fetch: (url) => shellFetch(url),
  writeToDownloads: (name, bytes) => writeFile(name, bytes, { baseDir: "download" }),
  downloadsFolder: downloadDir,
  join: (folder, name) => joinPath(folder, name),
  openWithSystem: openPath,
  requestWindowClose: closeWindow,
  get platform() {
    return installerPlatform();
  },
};

/** The whole body in memory, reporting progress as pieces arrive. */
async function readAll(response: DownloadResponse, onProgress?: (progress: DownloadProgress) => void): Promise<Uint8Array> {
  const announced = Number(response.headers?.get("content-length") ?? NaN);
  const total = Number.isFinite(announced) && announced >= 0 ? announced : null;
  if (!response.body) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    onProgress?.({ received: bytes.length, total });
    return bytes;
  }
  const reader = response.body.getReader();
  const pieces: Uint8Array[] = [];
  let received = 0;
  onProgress?.({ received, total });
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces.push(value);
    received += value.length;
    onProgress?.({ received, total });
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

/**
 * Fetches the manifest's installer from the update site, verifies it, writes it into Downloads,
 * opens it with the system's handler and asks the window to close. No unverified byte reaches the
 * disk; the name rule is applied before any request.
 */
export async function downloadAndInstall(
  manifest: UpdateManifest,
  services: InstallServices = hostInstallServices,
  onProgress?: (progress: DownloadProgress) => void,
): Promise<void> {
  const { setup, setupSha256 } = manifest;
  if (!setup || !setupSha256) throw new Error("Update manifest is missing the installer name or checksum.");
  if (!isValidInstallerName(setup, services.platform)) {
    throw new Error(`Refusing to install "${setup}" — unexpected installer filename. Update aborted.`);
  }
  const response = await services.fetch(downloadUrl(setup));
  if (!response.ok) throw new Error(`Download failed (HTTP ${response.status}).`);
  const bytes = await readAll(response, onProgress);
  await verifyChecksum(bytes, setupSha256);
  await services.writeToDownloads(setup, bytes);
  const path = await services.join(await services.downloadsFolder(), setup);
  await services.openWithSystem(path);
  await services.requestWindowClose();
}

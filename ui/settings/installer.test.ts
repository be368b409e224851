import { describe, expect, it } from "vitest";
import {
  downloadAndInstall, downloadUrl, installerPlatform, isValidInstallerName, sha256Hex, verifyChecksum,
  type DownloadResponse, type InstallServices,
} from "./installer";
import { UPDATE_BASE_URL } from "./updateCheck";

describe("installer names", () => {
  const windows: Array<[unknown, boolean]> = [
    ["Quillary_1.2.0_x64-setup.exe", true],
    ["Quillary_1.2.0_x64_en-US.msi", true],
    ["quillary_1.2.0.exe", false],
    ["Quillary_1.2.0.EXE", false],
    ["Quillary_1.2.0.zip", false],
    ["Quillary_1.2.0.deb", false],
    ["Quillary_.exe", false],
    ["Quillary_..exe", false],
    ["Quillary_a/b.exe", false],
    ["Quillary_a\\b.exe", false],
    ["Other_1.2.0.exe", false],
    ["Quillary_1 2.exe", false],
    [42, false],
  ];
  const linux: Array<[unknown, boolean]> = [
    ["Quillary_1.2.0_amd64.deb", true],
    ["Quillary_1.2.0-1_amd64.deb", true],
    ["Quillary_1.2.0.DEB", false],
    ["quillary_1.2.0_amd64.deb", false],
    ["Quillary_.deb", false],
    ["Quillary_..deb", false],
    ["Quillary_1.2.0_x64-setup.exe", false],
    ["Quillary_1.2.0.msi", false],
    ["Quillary_x/../../etc.deb", false],
    ["Quillary_1.2.0.deb.sh", false],
  ];
  it.each(windows)("windows: %j → %s", (name, ok) => expect(isValidInstallerName(name, "windows")).toBe(ok));
  it.each(linux)("linux: %j → %s", (name, ok) => expect(isValidInstallerName(name, "linux")).toBe(ok));
  it("no platform, no installer", () => expect(isValidInstallerName("Quillary_1.deb", null)).toBe(false));
  it.each([
    ["Win32", "windows"],
    ["Linux x86_64", "linux"],
    ["MacIntel", null],
  ])("platform %s → %s", (platform, rule) => expect(installerPlatform(platform)).toBe(rule));
});

describe("checksums", () => {
  const bytes = new TextEncoder().encode("abc");
  const ABC = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

  it("sha256Hex writes 64 lower-case digits", async () => {
    expect(await sha256Hex(bytes)).toBe(ABC);
  });

  it.each([ABC, ABC.toUpperCase(), `  ${ABC}\n`])("accepts %j", async (expected) => {
    await expect(verifyChecksum(bytes, expected)).resolves.toBeUndefined();
  });

  it.each([
    ["one wrong digit", ABC.slice(0, -1) + "e"],
    ["a missing digit", ABC.slice(1)],
    ["an inner space", ABC.slice(0, 10) + " " + ABC.slice(10)],
    ["a prefix", "sha256:" + ABC],
  ])("refuses %s with the three-line message", async (_name, expected) => {
    const failure = await verifyChecksum(bytes, expected).catch((e: Error) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).name).toBe("IntegrityError");
    const lines = (failure as Error).message.split("\n");
    expect(lines).toEqual([
      "Integrity check failed — the downloaded installer does not match the published checksum. Update aborted for your safety.",
      `expected ${expected.trim().toLowerCase()}`,
      `actual   ${ABC}`,
    ]);
  });
});

/** Fake host services recording every call. */
function services(response: DownloadResponse | Error, options: { failAt?: string } = {}) {
  const calls: string[] = [];
  const written: Array<[string, Uint8Array]> = [];
  const step = async (name: string) => {
    calls.push(name);
    if (options.failAt === name) throw new Error(`${name} failed`);
  };
  const fake: InstallServices = {
    platform: "linux",
    fetch: async (url) => {
      calls.push(`fetch ${url}`);
      if (response instanceof Error) throw response;
      return response;
    },
    writeToDownloads: async (name, bytes) => {
      await step("write");
      written.push([name, bytes]);
    },
    downloadsFolder: async () => {
      await step("folder");
      return "/home/u/Downloads";
    },
    join: async (folder, name) => `${folder}/${name}`,
    openWithSystem: async (path) => step(`open ${path}`),
    requestWindowClose: async () => step("close"),
  };
  return { fake, calls, written };
}

function streamed(chunks: string[], length?: number): DownloadResponse {
  const encoded = chunks.map((c) => new TextEncoder().encode(c));
  return {
    ok: true,
    status: 200,
    headers: { get: (name) => (name === "content-length" && length !== undefined ? String(length) : null) },
    body: new ReadableStream({
      start(controller) {
        for (const piece of encoded) controller.enqueue(piece);
        controller.close();
      },
    }),
    arrayBuffer: async () => {
      throw new Error("read as a stream");
    },
  };
}

describe("downloadAndInstall", () => {
  const payload = "installer bytes";
  const setup = "Quillary_1.0.0_amd64.deb";

  it("downloads, verifies, writes, opens and asks to close, in that order, reporting progress", async () => {
    const { fake, calls, written } = services(streamed(["install", "er bytes"], payload.length));
    const progress: Array<[number, number | null]> = [];
    const sum = await sha256Hex(new TextEncoder().encode(payload));
    await downloadAndInstall({ from: "", to: "1.0.0", setup, setupSha256: sum.toUpperCase() }, fake, (p) => progress.push([p.received, p.total]));
    expect(calls).toEqual([`fetch ${UPDATE_BASE_URL}/downloads/${setup}`, "write", "folder", `open /home/u/Downloads/${setup}`, "close"]);
    expect(written.map(([name, bytes]) => [name, new TextDecoder().decode(bytes)])).toEqual([[setup, payload]]);
    expect(progress).toEqual([[0, 15], [7, 15], [15, 15]]);
    expect(downloadUrl(setup)).toBe(`${UPDATE_BASE_URL}/downloads/${setup}`);
  });

  it.each([
    ["no checksum", { setup }, "Update manifest is missing the installer name or checksum."],
    ["no installer", { setupSha256: "00" }, "Update manifest is missing the installer name or checksum."],
    ["a Windows installer on Linux", { setup: "Quillary_1.0.0_x64-setup.exe", setupSha256: "00" }, 'Refusing to install "Quillary_1.0.0_x64-setup.exe" — unexpected installer filename. Update aborted.'],
    ["a path in the name", { setup: "Quillary_../x.deb", setupSha256: "00" }, 'Refusing to install "Quillary_../x.deb" — unexpected installer filename. Update aborted.'],
  ])("%s: refused before any request", async (_name, fields, message) => {
    const { fake, calls } = services(streamed([payload]));
    await expect(downloadAndInstall({ from: "", to: "1.0.0", ...fields }, fake)).rejects.toThrow(message);
    expect(calls).toEqual([]);
  });

  it("a 404 says so and writes nothing", async () => {
    const { fake, written } = services({ ok: false, status: 404, arrayBuffer: async () => new ArrayBuffer(0) });
    await expect(downloadAndInstall({ from: "", to: "1", setup, setupSha256: "00" }, fake)).rejects.toThrow("Download failed (HTTP 404).");
    expect(written).toEqual([]);
  });

  it("a checksum mismatch writes nothing; a failed step ends the sequence with its message", async () => {
    const mismatch = services(streamed([payload]));
    await expect(downloadAndInstall({ from: "", to: "1", setup, setupSha256: "0".repeat(64) }, mismatch.fake)).rejects.toThrow(/^Integrity check failed/);
    expect(mismatch.written).toEqual([]);

    const sum = await sha256Hex(new TextEncoder().encode(payload));
    const failedOpen = services(streamed([payload]), { failAt: `open /home/u/Downloads/${setup}` });
    await expect(downloadAndInstall({ from: "", to: "1", setup, setupSha256: sum }, failedOpen.fake)).rejects.toThrow("failed");
    expect(failedOpen.calls.at(-1)).toBe(`open /home/u/Downloads/${setup}`);
  });
});

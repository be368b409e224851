import { afterEach, describe, expect, it } from "vitest";
import type { InstallServices } from "./installer";
import type { FetchResponse, UpdateFetch } from "./updateCheck";
import { resetUpdateStore, setUpdateServices, useUpdateStore, type UpdateServices } from "./updateStore";

afterEach(() => {
  resetUpdateStore();
  setUpdateServices();
});

const answer = (status: number, body: string): FetchResponse => ({
  ok: status >= 200 && status < 300,
  status,
  text: async () => body,
  arrayBuffer: async () => new TextEncoder().encode(body).buffer,
});

/** Services over a fake site; `gate` holds the first request until released. */
function fakeServices(routes: Record<string, FetchResponse>, install: Partial<InstallServices> = {}, insideShell = true) {
  const requested: string[] = [];
  let release: () => void = () => {};
  const gate = new Promise<void>((resolve) => (release = resolve));
  let held = false;
  const fetchFn: UpdateFetch = async (url) => {
    requested.push(url);
    if (held) await gate;
    return routes[new URL(url).pathname] ?? answer(404, "");
  };
  const services: UpdateServices = {
    insideShell: () => insideShell,
    appVersion: async () => "0.9.0",
    updateFetch: async () => fetchFn,
    install: {
      platform: "linux",
      fetch: async (url) => {
        requested.push(url);
        return routes[new URL(url).pathname] ?? answer(404, "");
      },
      writeToDownloads: async () => {},
      downloadsFolder: async () => "/d",
      join: async (a, b) => `${a}/${b}`,
      openWithSystem: async () => {},
      requestWindowClose: async () => {},
      ...install,
    },
  };
  return { services, requested, hold: () => (held = true), release: () => release() };
}

const manifestText = "to=1.0.0\nsetup=Quillary_1.0.0_amd64.deb\nsetup_sha256=" + "0".repeat(64);

describe("update store", () => {
  it("outside the shell nothing is asked and the phase stays idle", async () => {
    const fake = fakeServices({}, {}, false);
    setUpdateServices(fake.services);
    await useUpdateStore.getState().check();
    expect(fake.requested).toEqual([]);
    expect(useUpdateStore.getState().phase).toBe("idle");
  });

  it("up to date or a failed check opens nothing", async () => {
    setUpdateServices(fakeServices({ "/latest": answer(200, "0.9.0") }).services);
    await useUpdateStore.getState().check();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "up-to-date", latestVersion: "0.9.0", modalOpen: false });
    setUpdateServices(fakeServices({ "/latest": answer(500, "") }).services);
    await useUpdateStore.getState().check();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "error", error: "Version check failed (HTTP 500).", modalOpen: false });
  });

  it("a newer version opens the dialog; Not now keeps it closed for later checks of the run", async () => {
    setUpdateServices(fakeServices({ "/latest": answer(200, "1.0.0"), "/updatehashes/v0.9.0.txt": answer(200, manifestText) }).services);
    await useUpdateStore.getState().check();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "available", currentVersion: "0.9.0", latestVersion: "1.0.0", modalOpen: true });
    useUpdateStore.getState().closeModal();
    await useUpdateStore.getState().check();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "available", modalOpen: false, dismissed: true });
  });

  it("a second check while one runs asks nothing more", async () => {
    const fake = fakeServices({ "/latest": answer(200, "0.9.0") });
    setUpdateServices(fake.services);
    fake.hold();
    const first = useUpdateStore.getState().check();
    await Promise.resolve();
    await useUpdateStore.getState().check();
    fake.release();
    await first;
    expect(fake.requested).toHaveLength(1);
  });

  it("install without a manifest, a failed download, and a retry that clears the message", async () => {
    await useUpdateStore.getState().install();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "error", error: "No update manifest available." });

    const fake = fakeServices({ "/latest": answer(200, "1.0.0"), "/updatehashes/v0.9.0.txt": answer(200, manifestText) });
    setUpdateServices(fake.services);
    await useUpdateStore.getState().check();
    await useUpdateStore.getState().install();
    expect(useUpdateStore.getState()).toMatchObject({ phase: "error", error: "Download failed (HTTP 404).", progress: null });

    let sawCleared = false;
    const unsubscribe = useUpdateStore.subscribe((s) => {
      if (s.phase === "downloading" && s.error === null) sawCleared = true;
    });
    await useUpdateStore.getState().install();
    unsubscribe();
    expect(sawCleared).toBe(true);
    expect(useUpdateStore.getState().phase).toBe("error");
  });

  it("a second install while one downloads starts nothing", async () => {
    const bytes = new TextEncoder().encode("payload");
    const sum = Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)), (b) => b.toString(16).padStart(2, "0")).join("");
    let fetches = 0;
    let finish: () => void = () => {};
    const fake = fakeServices(
      { "/latest": answer(200, "1.0.0"), "/updatehashes/v0.9.0.txt": answer(200, `setup=Quillary_1.deb\nsetup_sha256=${sum}`) },
      {
        fetch: async () => {
          fetches++;
          await new Promise<void>((resolve) => (finish = resolve));
          return answer(200, "payload");
        },
      },
    );
    setUpdateServices(fake.services);
    await useUpdateStore.getState().check();
    const first = useUpdateStore.getState().install();
    await useUpdateStore.getState().install();
    finish();
    await first;
    expect(fetches).toBe(1);
    // Success leaves the dialog in its downloading state until the window closes.
    expect(useUpdateStore.getState()).toMatchObject({ phase: "downloading", error: null });
  });
});

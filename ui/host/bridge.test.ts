import { afterEach, describe, expect, it } from "vitest";
import { HostError, invoke, isInShell, listen } from "./bridge";
import { installFakeIpc, removeFakeIpc } from "./fakeIpc";

afterEach(removeFakeIpc);

describe("bridge", () => {
  it("is in the shell exactly when the bridge object is present", () => {
    expect(isInShell()).toBe(false);
    installFakeIpc();
    expect(isInShell()).toBe(true);
  });

  it("passes command and args and resolves with the answer", async () => {
    const ipc = installFakeIpc();
    ipc.on("fs:exists", (args) => args.path === "/a");
    await expect(invoke("fs:exists", { path: "/a" })).resolves.toBe(true);
    expect(ipc.calls).toEqual([{ cmd: "fs:exists", args: { path: "/a" } }]);
  });

  it("rejects with the host's text unchanged, as message and as string", async () => {
    installFakeIpc();
    const error = await invoke("Launch_file").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(HostError);
    expect((error as Error).message).toBe("Command Launch_file not found");
    expect(String(error)).toBe("Command Launch_file not found");
  });

  it("refuses calls outside the shell instead of hanging", async () => {
    await expect(invoke("app:version")).rejects.toThrow("not running inside the desktop shell");
    await expect(listen("drag-drop", () => {})).rejects.toThrow("not running inside the desktop shell");
  });

  it("delivers events with their payload until unlistened", async () => {
    const ipc = installFakeIpc();
    const seen: unknown[] = [];
    const unlisten = await listen("open-qlp-file", (event) => seen.push(event.payload));
    ipc.emit("open-qlp-file", "/home/u/a.qlp");
    unlisten();
    ipc.emit("open-qlp-file", "/home/u/b.qlp");
    expect(seen).toEqual(["/home/u/a.qlp"]);
  });
});

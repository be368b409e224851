import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeIpc, removeFakeIpc, type FakeIpc } from "./fakeIpc";
import * as host from "./index";

let ipc: FakeIpc;
beforeEach(() => {
  ipc = installFakeIpc();
});
afterEach(removeFakeIpc);

// Each page call reaches the host under its documented name with its documented args.
describe("service wrappers", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["readTextFile", () => host.readTextFile("/p/a.txt"), "fs:read_text_file", { path: "/p/a.txt" }],
    ["writeTextFile", () => host.writeTextFile("/p/a.txt", "hi"), "fs:write_text_file", { path: "/p/a.txt", text: "hi" }],
    ["writeFile", () => host.writeFile("/p/b", new Uint8Array([1, 2, 3])), "fs:write_file", { path: "/p/b", data: "AQID" }],
    ["writeFile to Downloads", () => host.writeFile("setup.exe", new Uint8Array([0]), { baseDir: "download" }), "fs:write_file",
      { path: "setup.exe", data: "AA==", baseDir: "download" }],
    ["readDir", () => host.readDir("/p"), "fs:read_dir", { path: "/p" }],
    ["exists", () => host.exists("/p"), "fs:exists", { path: "/p" }],
    ["mkdir", () => host.mkdir("/p/q", { recursive: true }), "fs:mkdir", { path: "/p/q", recursive: true }],
    ["remove", () => host.remove("/p/q"), "fs:remove", { path: "/p/q", recursive: false }],
    ["message", () => host.message("Oops", { title: "T", kind: "error" }), "dialog:message", { message: "Oops", title: "T", kind: "error" }],
    ["openDialog", () => host.openDialog({ multiple: true, filters: [{ name: "P", extensions: ["qlp"] }] }), "dialog:open",
      { multiple: true, directory: false, filters: [{ name: "P", extensions: ["qlp"] }] }],
    ["saveDialog", () => host.saveDialog({ defaultPath: "a.qlp" }), "dialog:save", { defaultPath: "a.qlp", filters: [] }],
    ["setTitle", () => host.setTitle("Quillary - A"), "window:set_title", { title: "Quillary - A" }],
    ["closeWindow", () => host.closeWindow(), "window:close", {}],
    ["destroyWindow", () => host.destroyWindow(), "window:destroy", {}],
    ["downloadDir", () => host.downloadDir(), "path:resolve_directory", { directory: "download" }],
    ["joinPath", () => host.joinPath("/d", "setup.exe"), "path:join", { paths: ["/d", "setup.exe"] }],
    ["getVersion", () => host.getVersion(), "app:version", {}],
    ["openUrl", () => host.openUrl("https://x.test/"), "opener:open_url", { url: "https://x.test/" }],
    ["openPath", () => host.openPath("/d/setup.exe"), "opener:open_path", { path: "/d/setup.exe" }],
    ["launchFile", () => host.launchFile(), "launch_file", {}],
    ["storeToken", () => host.storeToken("tok"), "store_token", { token: "tok" }],
    ["readToken", () => host.readToken(), "read_token", {}],
    ["deleteToken", () => host.deleteToken(), "delete_token", {}],
  ])("%s", async (_name, call, cmd, args) => {
    ipc.on(cmd, () => null);
    await call();
    expect(ipc.calls).toEqual([{ cmd, args }]);
  });

  it("readFile decodes the base64 answer into bytes", async () => {
    ipc.on("fs:read_file", () => "AP8Q");
    expect(Array.from(await host.readFile("/p/b"))).toEqual([0, 255, 16]);
  });

  it("drop events reach the handler as their payload", async () => {
    const seen: host.DragDropEvent[] = [];
    await host.onDragDropEvent((event) => seen.push(event));
    const drop = { type: "drop", paths: ["/a.qlp"], position: { x: 3, y: 4 } };
    ipc.emit("drag-drop", drop);
    expect(seen).toEqual([drop]);
  });
});

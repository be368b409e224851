import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, removeFakeIpc, type FakeIpc } from "./fakeIpc";

let ipc: FakeIpc;
let win: typeof import("./window");

beforeEach(async () => {
  vi.resetModules(); // the close-request subscription is module state
  ipc = installFakeIpc();
  for (const cmd of ["event:listen", "event:unlisten", "window:destroy", "window:close"]) ipc.on(cmd, () => null);
  win = await import("./window");
});
afterEach(removeFakeIpc);

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("onCloseRequested", () => {
  it("tells the host once that the page listens, and stops when the last handler goes", async () => {
    const first = await win.onCloseRequested(() => {});
    const second = await win.onCloseRequested(() => {});
    expect(ipc.callsOf("event:listen")).toEqual([{ event: "close-requested" }]);
    first();
    await flush();
    expect(ipc.callsOf("event:unlisten")).toEqual([]);
    second();
    await flush();
    expect(ipc.callsOf("event:unlisten")).toEqual([{ event: "close-requested" }]);
    await win.onCloseRequested(() => {});
    expect(ipc.callsOf("event:listen")).toHaveLength(2);
  });

  it("destroys the window when no handler prevents the close", async () => {
    const seen: string[] = [];
    await win.onCloseRequested(() => void seen.push("a"));
    await win.onCloseRequested(async () => {
      await flush();
      seen.push("b");
    });
    ipc.emit("close-requested", null);
    await flush();
    await flush();
    expect(seen.sort()).toEqual(["a", "b"]);
    expect(ipc.callsOf("window:destroy")).toHaveLength(1);
  });

  it.each([
    ["synchronously", (event: { preventDefault(): void }) => event.preventDefault()],
    ["after awaiting", async (event: { preventDefault(): void }) => {
      await flush();
      event.preventDefault();
    }],
  ])("keeps the window when a handler prevents the close %s", async (_how, preventing) => {
    await win.onCloseRequested(() => {});
    await win.onCloseRequested(preventing);
    ipc.emit("close-requested", null);
    await flush();
    await flush();
    expect(ipc.callsOf("window:destroy")).toEqual([]);
  });

  it("a failing handler does not keep the window from closing, nor stop the others", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let ranOther = false;
    await win.onCloseRequested(() => {
      throw new Error("boom");
    });
    await win.onCloseRequested(() => void (ranOther = true));
    ipc.emit("close-requested", null);
    await flush();
    expect(ranOther).toBe(true);
    expect(ipc.callsOf("window:destroy")).toHaveLength(1);
    expect(error).toHaveBeenCalled();
  });

  it("a removed handler is not called", async () => {
    let called = false;
    const remove = await win.onCloseRequested((event) => {
      called = true;
      event.preventDefault();
    });
    remove();
    await win.onCloseRequested(() => {});
    ipc.emit("close-requested", null);
    await flush();
    expect(called).toBe(false);
    expect(ipc.callsOf("window:destroy")).toHaveLength(1);
  });
});

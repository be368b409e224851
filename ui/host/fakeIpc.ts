/// A stand-in for the host's bridge object in unit tests: records every call
/// and answers through per-command handlers.
import type { HostEvent, QuillaryIpc } from "./bridge";

export type FakeHandler = (args: Record<string, unknown>) => unknown | Promise<unknown>;

export interface FakeIpc extends QuillaryIpc {
  calls: { cmd: string; args: Record<string, unknown> }[];
  on(cmd: string, handler: FakeHandler): void;
  emit(event: string, payload: unknown): void;
  callsOf(cmd: string): Record<string, unknown>[];
}

export function installFakeIpc(): FakeIpc {
  const handlers = new Map<string, FakeHandler>();
  const listeners = new Map<string, Set<(event: HostEvent) => void>>();
  const fake: FakeIpc = {
    calls: [],
    on(cmd, handler) {
      handlers.set(cmd, handler);
    },
    callsOf(cmd) {
      return fake.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
    },
    async invoke(cmd, args = {}) {
      fake.calls.push({ cmd, args });
      const handler = handlers.get(cmd);
      // The real bridge rejects with the host's text as a plain string.
      if (!handler) throw `Command ${cmd} not found`;
      return handler(args);
    },
    listen(event, callback) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(callback);
      return () => set.delete(callback);
    },
    emit(event, payload) {
      for (const callback of Array.from(listeners.get(event) ?? [])) callback({ event, payload });
    },
  };
  window.__QUILLARY_IPC__ = fake;
  return fake;
}

export function removeFakeIpc(): void {
  delete window.__QUILLARY_IPC__;
}

/// A promise with its settle functions, for answers the test releases later.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

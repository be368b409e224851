/// The page's one door to the host: the bridge object that the host injects
/// into our own top window as `window.__QUILLARY_IPC__`. It posts each call to
/// its own window; the host's half of the bridge, in a script world of its own
/// that the page cannot reach, takes only what our top window posted and posts
/// the answer back. Child frames and synthetic events are never answered.

/// A host-to-page event as the bridge delivers it.
export interface HostEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

/// The injected bridge object.
export interface QuillaryIpc {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (event: HostEvent) => void): Unlisten;
}

declare global {
  interface Window {
    __QUILLARY_IPC__?: QuillaryIpc;
  }
}

/// A refusal or failure answered by the host. Its text is the host's own, both
/// as `message` and as the string form, so `String(error)` shows it unchanged.
export class HostError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "HostError";
  }
  override toString(): string {
    return this.message;
  }
}

function bridge(): QuillaryIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__QUILLARY_IPC__;
}

/// True when the page runs inside the desktop shell.
export function isInShell(): boolean {
  return bridge() !== undefined;
}

/// Calls a host command or a service operation ("service:operation") and
/// resolves with its answer; rejects with a `HostError` carrying the host's text.
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = bridge();
  if (!ipc) throw new HostError("not running inside the desktop shell");
  try {
    return (await ipc.invoke(cmd, args)) as T;
  } catch (error) {
    throw error instanceof HostError ? error : new HostError(errorText(error));
  }
}

/// Subscribes to a host event; the handler gets `{event, payload}`.
/// Resolves with the function that removes the subscription.
export async function listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): Promise<Unlisten> {
  const ipc = bridge();
  if (!ipc) throw new HostError("not running inside the desktop shell");
  return ipc.listen(event, handler as (event: HostEvent) => void);
}

/// The one text a failure is shown by, in every message box and inline error: the message of an
/// error object (never its class name), any other failure value as text.
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

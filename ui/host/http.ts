/// `shellFetch`: HTTP requests through the host's HTTP client service, with a
/// body that is read chunk by chunk as it arrives.
import { HostError, invoke } from "./bridge";
import { base64ToBytes, bytesToBase64 } from "./base64";

export interface ShellFetchInit {
  method?: string;
  headers?: HeadersInit;
  body?: string | Uint8Array | ArrayBuffer | null;
  signal?: AbortSignal | null;
}

export interface ShellResponse {
  readonly status: number;
  readonly statusText: string;
  readonly ok: boolean;
  readonly url: string;
  readonly headers: Headers;
  /// Null for the statuses that carry no body.
  readonly body: ReadableStream<Uint8Array> | null;
  readonly bodyUsed: boolean;
  json<T = unknown>(): Promise<T>;
  text(): Promise<string>;
  arrayBuffer(): Promise<ArrayBuffer>;
}

interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

const CANCELLED = "Request cancelled";
const NO_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);
const END_OF_BODY = 1;

function cancelled(): HostError {
  return new HostError(CANCELLED);
}

function requestBytes(body: ShellFetchInit["body"]): Uint8Array | null {
  if (body === undefined || body === null) return null;
  if (typeof body === "string") return new TextEncoder().encode(body);
  if (body instanceof Uint8Array) return body;
  return new Uint8Array(body);
}

/// Sends a request through the host. Rejects with "Request cancelled" when the
/// signal fires before the response head; a signal that fires while the body is
/// read cancels the rest of the body and errors the stream the same way.
export async function shellFetch(url: string, init: ShellFetchInit = {}): Promise<ShellResponse> {
  const signal = init.signal ?? null;
  if (signal?.aborted) throw cancelled();

  const args: Record<string, unknown> = {
    method: (init.method ?? "GET").toUpperCase(),
    url,
    headers: Array.from(new Headers(init.headers ?? {}).entries()),
  };
  const bytes = requestBytes(init.body);
  if (bytes && bytes.length > 0) args.data = bytesToBase64(bytes);

  const rid = await invoke<number>("http:fetch", args);
  if (signal?.aborted) {
    await invoke("http:fetch_cancel", { rid }).catch(() => {});
    throw cancelled();
  }

  const head = await untilAborted(invoke<ResponseHead>("http:fetch_send", { rid }), signal, () => {
    invoke("http:fetch_cancel", { rid }).catch(() => {});
  });

  const body = NO_BODY_STATUSES.has(head.status) ? null : bodyStream(head.rid, signal);
  return new HostResponse(head, body);
}

/// Settles like `work`, unless `signal` fires first: then `onAbort` runs and the
/// promise rejects with "Request cancelled".
function untilAborted<T>(work: Promise<T>, signal: AbortSignal | null, onAbort: () => void): Promise<T> {
  if (!signal) return work;
  return new Promise<T>((resolve, reject) => {
    const abort = () => {
      onAbort();
      reject(cancelled());
    };
    if (signal.aborted) return abort();
    signal.addEventListener("abort", abort, { once: true });
    work.then(
      (value) => {
        signal.removeEventListener("abort", abort);
        resolve(value);
      },
      (error) => {
        signal.removeEventListener("abort", abort);
        reject(error);
      },
    );
  });
}

/// The body as a pull stream: each pull reads the next chunk from the host. A
/// chunk is base64 with one flag byte appended; flag 1 marks the last chunk.
function bodyStream(rid: number, signal: AbortSignal | null): ReadableStream<Uint8Array> {
  let finished = false;
  let onAbort: (() => void) | null = null;

  const finish = () => {
    finished = true;
    if (onAbort) signal?.removeEventListener("abort", onAbort);
  };
  const cancelBody = () => invoke("http:fetch_cancel_body", { rid }).catch(() => {});

  return new ReadableStream<Uint8Array>({
    start(controller) {
      if (!signal) return;
      onAbort = () => {
        if (finished) return;
        finish();
        void cancelBody();
        controller.error(cancelled());
      };
      if (signal.aborted) onAbort();
      else signal.addEventListener("abort", onAbort, { once: true });
    },
    async pull(controller) {
      let chunk: Uint8Array;
      try {
        chunk = base64ToBytes(await invoke<string>("http:fetch_read_body", { rid }));
      } catch (error) {
        if (finished) return;
        finish();
        void cancelBody();
        controller.error(error);
        return;
      }
      if (finished) return; // cancelled while the read was on its way
      const last = chunk.length === 0 || chunk[chunk.length - 1] === END_OF_BODY;
      const data = chunk.subarray(0, Math.max(0, chunk.length - 1));
      // Bytes that come with the end flag are part of the body too.
      if (data.length > 0) controller.enqueue(data);
      if (last) {
        finish();
        controller.close();
      }
    },
    cancel() {
      if (finished) return;
      finish();
      return cancelBody().then(() => undefined);
    },
  }, { highWaterMark: 0 }); // read from the host only when the page asks for more
}

class HostResponse implements ShellResponse {
  readonly status: number;
  readonly statusText: string;
  readonly ok: boolean;
  readonly url: string;
  readonly headers: Headers;
  readonly body: ReadableStream<Uint8Array> | null;
  private used = false;

  constructor(head: ResponseHead, body: ReadableStream<Uint8Array> | null) {
    this.status = head.status;
    this.statusText = head.statusText;
    this.ok = head.status >= 200 && head.status <= 299;
    this.url = head.url;
    this.headers = new Headers();
    for (const [name, value] of head.headers) this.headers.append(name, value);
    this.body = body;
  }

  get bodyUsed(): boolean {
    return this.used;
  }

  async arrayBuffer(): Promise<ArrayBuffer> {
    const bytes = await this.readAll();
    return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
  }

  async text(): Promise<string> {
    return new TextDecoder().decode(await this.readAll());
  }

  async json<T = unknown>(): Promise<T> {
    return JSON.parse(await this.text()) as T;
  }

  private async readAll(): Promise<Uint8Array> {
    if (this.used) throw new TypeError("body already read");
    this.used = true;
    if (!this.body) return new Uint8Array(0);
    const reader = this.body.getReader();
    const chunks: Uint8Array[] = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
    }
    const all = new Uint8Array(length);
    let offset = 0;
    for (const chunk of chunks) {
      all.set(chunk, offset);
      offset += chunk.length;
    }
    return all;
  }
}

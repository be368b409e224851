// The one place that talks to the Vantor service: each operation is one HTTPS
// request with JSON. It keeps no state; callers hand in the token and the model.
import { isInShell } from "../host/bridge";
import { VantorError } from "./serviceErrors";
import { normalizeUser, type ServiceUser } from "./serviceUser";
import { choiceContent, parseStreamText, readStreamBody } from "./streamReader";

export { VantorError, NotSignedInError } from "./serviceErrors";
export { normalizeUser } from "./serviceUser";
export type { ServiceUser } from "./serviceUser";
export { parseStreamLine, parseStreamText } from "./streamReader";

/** The service's API address, without a trailing "/". */
export const SERVICE_BASE_URL = __SERVICE_HOSTS__.serviceBaseUrl.replace(/\/+$/, "");

export interface ChatRequestMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

/** A chat completion as the caller gives it; the client adds `stream`. */
export interface ChatRequest {
  model: string;
  messages: ChatRequestMessage[];
  temperature: number;
  max_tokens?: number;
}

/** One entry of the model list; fields other than `id` are passed on as received. */
export interface ModelRecord {
  id: string;
  [field: string]: unknown;
}

export interface LoginResult {
  token: string;
  user: ServiceUser;
}

export interface StreamOptions {
  onDelta: (piece: string) => void;
  signal?: AbortSignal;
}

/** What the client needs of a reply; both the shell's and the web view's fetch give it. */
export interface HttpReply {
  readonly status: number;
  readonly ok: boolean;
  readonly body: ReadableStream<Uint8Array> | null;
  json(): Promise<unknown>;
  text(): Promise<string>;
}

export interface HttpRequest {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

export type HttpFetch = (url: string, request: HttpRequest) => Promise<HttpReply>;

type JsonObject = Record<string, unknown>;

function asObject(value: unknown): JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as JsonObject) : {};
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** A reply object's error text: its `error`, or that object's `message`. */
function errorText(reply: JsonObject): string | null {
  const error = reply.error;
  if (error !== null && typeof error === "object") return nonEmptyText((error as JsonObject).message);
  return nonEmptyText(error);
}

let shellFetchLoad: Promise<HttpFetch | null> | null = null;

/** The shell's HTTP client inside the desktop shell (loaded on first use), else the web view's fetch. */
export async function getHttpFetch(): Promise<HttpFetch> {
  shellFetchLoad ??= import("../host/http").then(
    (module) => (typeof module.shellFetch === "function" ? (module.shellFetch as HttpFetch) : null),
    () => null,
  );
  const shellFetch = await shellFetchLoad;
  if (shellFetch && isInShell()) return shellFetch;
  return (url, request) => fetch(url, request);
}

async function send(path: string, request: HttpRequest): Promise<HttpReply> {
  const httpFetch = await getHttpFetch();
  return httpFetch(SERVICE_BASE_URL + path, request);
}

/** Lets go of a body that is not read, so the host can end the request. */
function discardBody(reply: HttpReply): void {
  reply.body?.cancel().catch(() => {});
}

const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

/** The reply's JSON object ({} when it is not one); raises a `VantorError` for a refused reply. */
export async function readJsonReply(reply: HttpReply): Promise<JsonObject> {
  let parsed: unknown;
  try {
    parsed = await reply.json();
  } catch {
    parsed = {};
  }
  const object = asObject(parsed);
  if (!reply.ok) {
    const message = errorText(object) ?? nonEmptyText(object.message) ?? `Request failed (${reply.status})`;
    throw new VantorError(message, reply.status, object.code);
  }
  return object;
}

export async function authLogin(email: string, password: string): Promise<LoginResult> {
  const reply = await send("/api/v1/auth/login", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  const object = await readJsonReply(reply);
  const token = object.token;
  if (object.success !== true || typeof token !== "string" || token === "" || object.user === undefined || object.user === null) {
    throw new VantorError(errorText(object) ?? "Login failed", reply.status, object.code);
  }
  return { token, user: normalizeUser(object.user) };
}

/** The user that the token belongs to, or null for any answer but a success naming one. */
export async function authVerify(token: string): Promise<ServiceUser | null> {
  const reply = await send("/api/v1/auth/verify", { method: "GET", headers: bearer(token) });
  if (!reply.ok) {
    discardBody(reply);
    return null;
  }
  let parsed: unknown;
  try {
    parsed = await reply.json();
  } catch {
    return null;
  }
  const user = asObject(parsed).user;
  return user === undefined || user === null ? null : normalizeUser(user);
}

/** Ends the sign-in on the service; never raises. */
export async function authLogout(token: string): Promise<void> {
  try {
    discardBody(await send("/api/v1/auth/logout", { method: "POST", headers: bearer(token) }));
  } catch {
    // The sign-in is already over on this side.
  }
}

export async function fetchModels(): Promise<ModelRecord[]> {
  const object = await readJsonReply(await send("/v1/models", { method: "GET" }));
  if (!Array.isArray(object.data)) return [];
  return object.data.filter(
    (entry): entry is ModelRecord => asObject(entry) === entry && typeof (entry as JsonObject).id === "string",
  );
}

function withoutStream(request: ChatRequest): JsonObject {
  const fields: JsonObject = { ...request };
  delete fields.stream;
  return fields;
}

function chatRequest(request: ChatRequest, token: string, stream: boolean, signal?: AbortSignal): HttpRequest {
  return {
    method: "POST",
    headers: { "Content-Type": "application/json", ...bearer(token) },
    // The caller's fields in the caller's order, then `stream`, which only the client sets.
    body: JSON.stringify({ ...withoutStream(request), stream }),
    ...(signal ? { signal } : {}),
  };
}

/** The reply text of a chat completion that is not streamed; "" when there is none. */
export async function chatCompletion(request: ChatRequest, token: string): Promise<string> {
  const object = await readJsonReply(await send("/v1/chat/completions", chatRequest(request, token, false)));
  return choiceContent(object, "message");
}

/** Streams a chat completion: `onDelta` gets each piece as it arrives; answers the whole text. */
export async function streamChatCompletion(request: ChatRequest, token: string, options: StreamOptions): Promise<string> {
  const reply = await send("/v1/chat/completions", chatRequest(request, token, true, options.signal));
  if (!reply.ok) await readJsonReply(reply);
  if (!reply.body) {
    const whole = parseStreamText(await reply.text());
    if (whole !== "") options.onDelta(whole);
    return whole;
  }
  return readStreamBody(reply.body, options.onDelta);
}

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installFakeIpc, removeFakeIpc, type FakeIpc } from "../host/fakeIpc";
import { accountStoreReady, reloadAccountStore, useAccountStore } from "./accountStore";

const ANN = { id: 7, email: "ann@example.com", username: "ann" };
const record = (model?: string, user: unknown = ANN) => JSON.stringify(model ? { user, model } : { user });

let ipc: FakeIpc;
let keyring: string | null;
let requests: { url: string; init: RequestInit }[];
let reply: (url: string) => Promise<Response>;

function tokenCommands() {
  ipc.on("read_token", () => keyring);
  ipc.on("store_token", (args) => {
    keyring = args.token as string;
    return null;
  });
  ipc.on("delete_token", () => {
    keyring = null;
    return null;
  });
}

/** A new run: the stored values as given, the store read again, the token read answered. */
async function start(stored: { auth?: string; guest?: string; token?: string | null } = {}) {
  localStorage.clear();
  if (stored.auth !== undefined) localStorage.setItem("vantor-auth", stored.auth);
  if (stored.guest !== undefined) localStorage.setItem("vantor-guest", stored.guest);
  keyring = stored.token ?? null;
  reloadAccountStore();
  await accountStoreReady();
}

const state = () => useAccountStore.getState();
const tokenCalls = () => ipc.calls.filter((c) => c.cmd.endsWith("_token")).map((c) => c.cmd);

beforeEach(() => {
  ipc = installFakeIpc();
  tokenCommands();
  requests = [];
  reply = async () => new Response("{}", { status: 200 });
  // Outside the shell's HTTP service: the client falls back to fetch, which the tests answer.
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    requests.push({ url, init });
    return reply(url);
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  removeFakeIpc();
  localStorage.clear();
});

// The client takes the shell's HTTP service whenever the bridge is present; route it to fetch.
vi.mock("../host/http", () => ({ shellFetch: (url: string, init: RequestInit) => fetch(url, init) }));

const ok = (body: unknown) => async () => new Response(JSON.stringify(body), { status: 200 });

describe("start of a run", () => {
  it("nothing stored: signed out with the default model, no guest, no token", async () => {
    await start();
    expect(state()).toMatchObject({ status: "signedOut", model: "gpt-oss:20b", guestMode: false, token: null, user: null });
    expect(tokenCalls()).toEqual(["read_token"]);
  });

  it("a stored sign-in is busy with its user until the token read answers, then signed in", async () => {
    localStorage.setItem("vantor-auth", record("m-2"));
    const read = deferred<string | null>();
    ipc.on("read_token", () => read.promise);
    reloadAccountStore();
    expect(state()).toMatchObject({ status: "busy", user: ANN, token: null, model: "m-2" });
    read.resolve("tok-1");
    await accountStoreReady();
    expect(state()).toMatchObject({ status: "signedIn", user: ANN, token: "tok-1", model: "m-2" });
  });

  it("a stored sign-in without a token in the credential store is given up", async () => {
    await start({ auth: record("m-2") });
    expect(state()).toMatchObject({ status: "signedOut", user: null, token: null });
    expect(localStorage.getItem("vantor-auth")).toBeNull();
  });

  it("a failing token read counts as no token", async () => {
    ipc.on("read_token", () => Promise.reject("keyring locked"));
    await start({ auth: record() });
    expect(state().status).toBe("signedOut");
  });

  it("moves a token out of a record of the older form at once", async () => {
    localStorage.setItem("vantor-auth", JSON.stringify({ token: "old-tok", user: ANN, model: "m-3" }));
    keyring = null;
    reloadAccountStore();
    expect(state()).toMatchObject({ status: "signedIn", token: "old-tok", user: ANN, model: "m-3" });
    expect(JSON.parse(localStorage.getItem("vantor-auth")!)).toEqual({ user: ANN, model: "m-3" });
    await accountStoreReady();
    expect(keyring).toBe("old-tok");
    expect(tokenCalls()).toEqual(["store_token"]);
  });

  it("deletes a token left in the credential store without a stored sign-in", async () => {
    await start({ token: "stale" });
    expect(state()).toMatchObject({ status: "signedOut", token: null });
    expect(keyring).toBeNull();
    expect(tokenCalls()).toEqual(["read_token", "delete_token"]);

    await start({ auth: JSON.stringify({ token: "t", model: "m" }), token: "stale" });
    expect(localStorage.getItem("vantor-auth")).toBeNull();
    expect(keyring).toBeNull();
  });

  it.each([
    ["a record without a user", { auth: JSON.stringify({ model: "m" }) }, { status: "signedOut", model: "gpt-oss:20b" }],
    ["a record that is not JSON", { auth: "{oops" }, { status: "signedOut", user: null }],
    ["a record without a model", { auth: record(), token: "t" }, { status: "signedIn", model: "gpt-oss:20b" }],
    ["a user without a name", { auth: record("m", { email: "zed@x.org" }), token: "t" }, { user: { id: 0, email: "zed@x.org", username: "zed" } }],
    ["a guest flag of 1", { guest: "1" }, { guestMode: true }],
    ["a guest flag of yes", { guest: "yes" }, { guestMode: false }],
  ])("%s", async (_name, stored, expected) => {
    await start(stored);
    expect(state()).toMatchObject(expected);
  });
});

describe("signIn", () => {
  const login = { success: true, token: "new-tok", user: { id: 1, email: "bo@x.org", username: "bo" } };

  it("stores the user and the model without the token, the token in the credential store, and ends guest mode", async () => {
    await start({ guest: "1" });
    state().setModel("m-9");
    useAccountStore.setState({ aiGateOpen: true });
    reply = ok(login);
    expect(await state().signIn("bo@x.org", "pw")).toBe(true);
    expect(state()).toMatchObject({ status: "signedIn", token: "new-tok", user: login.user, guestMode: false, aiGateOpen: false, error: null });
    expect(localStorage.getItem("vantor-auth")).toBe('{"user":{"id":1,"email":"bo@x.org","username":"bo"},"model":"m-9"}');
    expect(localStorage.getItem("vantor-guest")).toBeNull();
    expect(keyring).toBe("new-tok");
    const everything = JSON.stringify({ ...localStorage });
    expect(everything).not.toContain("new-tok");
    expect(everything).not.toContain("pw");
  });

  it("a failure shows its message and keeps what was there; the next attempt clears the error first", async () => {
    await start({ guest: "1" });
    state().setModel("m-9");
    reply = async () => new Response(JSON.stringify({ error: "Wrong password" }), { status: 401 });
    expect(await state().signIn("a@b.c", "bad")).toBe(false);
    expect(state()).toMatchObject({ status: "signedOut", error: "Wrong password", model: "m-9", guestMode: true, token: null });
    expect(localStorage.getItem("vantor-guest")).toBe("1");

    const pending = deferred<Response>();
    reply = () => pending.promise;
    const second = state().signIn("a@b.c", "bad");
    expect(state()).toMatchObject({ status: "busy", error: null });
    pending.reject("connection refused");
    expect(await second).toBe(false);
    expect(state().error).toBe("Login failed");
  });

  it("still signs in for this run when the credential store cannot be written", async () => {
    await start();
    ipc.on("store_token", () => Promise.reject("no keyring"));
    reply = ok(login);
    expect(await state().signIn("bo@x.org", "pw")).toBe(true);
    expect(state().status).toBe("signedIn");
  });
});

describe("signOut", () => {
  it("clears the sign-in and deletes the token without waiting for a stalled logout", async () => {
    await start({ auth: record("m-2"), token: "tok-1" });
    const stalled = deferred<Response>();
    reply = () => stalled.promise;
    await state().signOut();
    expect(state()).toMatchObject({ status: "signedOut", token: null, user: null, error: null, model: "m-2" });
    expect(localStorage.getItem("vantor-auth")).toBeNull();
    expect(keyring).toBeNull();
    await vi.waitFor(() => expect(requests).toHaveLength(1));
    expect(requests[0].url).toMatch(/\/api\/v1\/auth\/logout$/);
    expect(requests[0].init.headers).toEqual({ Authorization: "Bearer tok-1" });
  });

  it("does not bring guest mode back", async () => {
    await start({ auth: record(), token: "t" });
    await state().signOut();
    expect(state().guestMode).toBe(false);
  });
});

describe("verifySession", () => {
  it("waits for the token read, verifies once with the bearer token and refreshes the user in memory", async () => {
    localStorage.setItem("vantor-auth", record("m-2"));
    keyring = "tok-1";
    reloadAccountStore();
    reply = ok({ user: { id: 7, email: "ann@example.com", username: "Annie" } });
    await state().verifySession();
    expect(requests.map((r) => [r.url.replace(/^.*\/api/, "/api"), r.init.headers])).toEqual([
      ["/api/v1/auth/verify", { Authorization: "Bearer tok-1" }],
    ]);
    expect(state()).toMatchObject({ status: "signedIn", user: { username: "Annie" } });
    expect(localStorage.getItem("vantor-auth")).toBe(record("m-2"));
  });

  it.each([
    ["a 401", async () => new Response('{"error":"expired"}', { status: 401 })],
    ["a 200 without user", ok({})],
    ["a 200 that is not JSON", async () => new Response("<html>", { status: 200 })],
  ])("%s signs out and removes record and token, keeping the model for this run", async (_name, answer) => {
    await start({ auth: record("m-2"), token: "tok-1" });
    reply = answer;
    await state().verifySession();
    expect(state()).toMatchObject({ status: "signedOut", token: null, user: null, model: "m-2" });
    expect(localStorage.getItem("vantor-auth")).toBeNull();
    expect(keyring).toBeNull();
  });

  it("keeps the sign-in when the service cannot be reached, and asks nothing without a token", async () => {
    await start({ auth: record(), token: "tok-1" });
    reply = () => Promise.reject(new TypeError("unreachable"));
    await state().verifySession();
    expect(state()).toMatchObject({ status: "signedIn", token: "tok-1" });
    expect(keyring).toBe("tok-1");

    await start();
    requests = [];
    await state().verifySession();
    expect(requests).toEqual([]);
  });

  it("a late answer neither brings back an ended sign-in nor ends a new one", async () => {
    await start({ auth: record(), token: "tok-1" });
    const answer = deferred<Response>();
    reply = () => answer.promise;
    const verifying = state().verifySession();
    await vi.waitFor(() => expect(requests).toHaveLength(1));
    reply = () => new Promise(() => {}); // the logout stalls
    await state().signOut();
    answer.resolve(new Response(JSON.stringify({ user: ANN }), { status: 200 }));
    await verifying;
    expect(state()).toMatchObject({ status: "signedOut", user: null, token: null });

    await start({ auth: record(), token: "tok-1" });
    const refused = deferred<Response>();
    reply = () => refused.promise;
    const again = state().verifySession();
    await vi.waitFor(() => expect(requests.length).toBeGreaterThan(2));
    reply = ok({ success: true, token: "tok-2", user: ANN });
    await state().signIn("ann@example.com", "pw");
    refused.resolve(new Response("", { status: 401 }));
    await again;
    expect(state()).toMatchObject({ status: "signedIn", token: "tok-2" });
    expect(keyring).toBe("tok-2");
  });
});

describe("model and guest mode", () => {
  it("a model picked while signed in is stored at once; signed out it lasts for the run only", async () => {
    await start({ auth: record("m-1"), token: "t" });
    state().setModel("m-5");
    expect(JSON.parse(localStorage.getItem("vantor-auth")!).model).toBe("m-5");
    await state().signOut();
    state().setModel("m-6");
    expect(state().model).toBe("m-6");
    expect(localStorage.getItem("vantor-auth")).toBeNull();
  });

  it("continueAsGuest stores the flag, closes a dialog opened on request and clears the error", async () => {
    await start();
    useAccountStore.setState({ accountModalOpen: true, error: "Login failed" });
    state().continueAsGuest();
    expect(state()).toMatchObject({ guestMode: true, accountModalOpen: false, error: null });
    expect(localStorage.getItem("vantor-guest")).toBe("1");
  });
});

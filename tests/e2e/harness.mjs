// End-to-end harness: runs the real program in a fresh home folder, drives its
// window through WebKitWebDriver, and cleans up every process it started.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, chmodSync, rmSync, writeFileSync, readFileSync, readdirSync, existsSync, readlinkSync, realpathSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { By, WebDriver, Capabilities } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";

export const REPO = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const BIN = resolve(REPO, process.env.QUILLARY_BIN ?? "build/quillary");
export const DRIVER = process.env.QUILLARY_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
export const ARTIFACTS = process.env.QUILLARY_E2E_ARTIFACTS ?? join(tmpdir(), "quillary-e2e-artifacts");

/// Default limit for one client call or wait, in milliseconds.
export const CALL_TIMEOUT = 30_000;

/// Rejects when `promise` has not settled within `ms`.
export function withTimeout(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Polls `check` until it returns a truthy value or `ms` passes.
export async function waitFor(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await sleep(100);
  }
}

// Whatever a test file started or made is ended and removed when its process
// exits, even when a test failed half-way.
const liveHomes = new Set();
const livePids = new Set();
process.on("exit", () => {
  // Only processes still running our own binaries: an id may have been reused.
  const ours = new Set([BIN, DRIVER].filter(existsSync).map((path) => realpathSync(path)));
  for (const pid of livePids) {
    try {
      if (alive(pid) && ours.has(exeOf(pid))) process.kill(pid, "SIGKILL");
    } catch {}
  }
  if (process.env.QUILLARY_E2E_KEEP) return;
  for (const root of liveHomes) {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 60, retryDelay: 100 });
    } catch (error) {
      console.error(`could not remove ${root}: ${error.message}`);
    }
  }
});

/// A fresh home folder with its own XDG folders; the program keeps its web
/// profile, caches and Downloads here and nowhere else.
export function makeHome() {
  const root = mkdtempSync(join(tmpdir(), "quillary-e2e-"));
  liveHomes.add(root);
  const home = join(root, "home");
  const dirs = {
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: join(root, "runtime"),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  chmodSync(dirs.XDG_RUNTIME_DIR, 0o700);
  mkdirSync(join(home, "Downloads"), { recursive: true });
  // The Downloads folder as the desktop's user-dirs file names it.
  writeFileSync(join(dirs.XDG_CONFIG_HOME, "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  return {
    root,
    ...dirs,
    downloads: join(home, "Downloads"),
    env(extra = {}) {
      return { ...process.env, ...dirs, ...extra };
    },
    remove() {
      if (process.env.QUILLARY_E2E_KEEP) return;
      // The web view's helper processes may still be writing their last files.
      // A helper process that outlived the program may still write its cache; a folder that will
      // not go is tried once more when the test file ends, and is no failure of the test.
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 60, retryDelay: 100 });
        liveHomes.delete(root);
      } catch (error) {
        console.error(`could not remove ${root} yet: ${error.message}`);
      }
    },
  };
}

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/// Process ids of every descendant of `pid` (children first-level order), from /proc.
export function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  const all = [];
  const queue = [pid];
  while (queue.length) {
    for (const child of children.get(queue.shift()) ?? []) {
      all.push(child);
      queue.push(child);
    }
  }
  return all;
}

export function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return !/\) Z /.test(stat);
  } catch {
    return false;
  }
}

/// The program itself or one of the web view's helper processes.
function isOurs(exe) {
  return exe === realpathSync(BIN) || exe.includes("/webkit2gtk-4.1/");
}

function exeOf(pid) {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return "";
  }
}

/// Our processes (the program, the web view's helpers) that run with `home` as their home: a
/// program that ended by itself leaves its helpers orphaned, outside the driver's descendants, and
/// they would go on writing into the home while it is removed.
export function helpersIn(home) {
  const mark = `\0HOME=${home.HOME}\0`;
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!isOurs(exeOf(Number(entry)))) continue;
      if (`\0${readFileSync(`/proc/${entry}/environ`, "latin1")}`.includes(mark)) found.push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  return found;
}

/// Ends the given processes by id: SIGTERM, then SIGKILL after a grace period.
export async function killPids(pids, graceMs = 3000) {
  const living = pids.filter(alive);
  for (const pid of living) {
    try {
      process.kill(pid, "SIGTERM");
    } catch {}
  }
  const end = Date.now() + graceMs;
  while (living.some(alive) && Date.now() < end) await sleep(50);
  for (const pid of living.filter(alive)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {}
  }
}

/// Starts WebKitWebDriver with `env` (the program inherits it) and waits until it answers.
export async function startDriver(env) {
  const port = await freePort();
  const child = spawn(DRIVER, [`--port=${port}`, "--host=127.0.0.1"], { env, stdio: ["ignore", "pipe", "pipe"] });
  livePids.add(child.pid);
  let log = "";
  child.stdout.on("data", (d) => (log += d));
  child.stderr.on("data", (d) => (log += d));
  const url = `http://127.0.0.1:${port}`;
  await waitFor(
    async () => {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited ${child.exitCode}: ${log}`);
      try {
        const res = await fetch(`${url}/status`, { signal: AbortSignal.timeout(1000) });
        return res.ok;
      } catch {
        return false;
      }
    },
    15_000,
    "WebKitWebDriver",
  );
  return { child, url, log: () => log };
}

/// One running program driven over WebDriver.
export class Session {
  constructor(home, driver, webdriver, binary) {
    this.home = home;
    this.driverProcess = driver;
    this.driver = webdriver;
    this.binary = binary;
    this.helpers = new Set();
  }

  /// The program's process id: the driver's descendant running the program's binary.
  get pid() {
    // The program's binary, or the one given in its place (a wrapper script still runs the program).
    const programs = new Set([realpathSync(BIN), realpathSync(this.binary)]);
    const pid = descendants(this.driverProcess.child.pid).find((p) => programs.has(exeOf(p))) ?? null;
    if (pid) livePids.add(pid);
    return pid;
  }

  /// Runs `body` (a function's source or text) as an async script in the page;
  /// `done` is the last argument. Every call has a time limit.
  async executeAsync(body, ...args) {
    return withTimeout(this.driver.executeAsyncScript(body, ...args), CALL_TIMEOUT, "executeAsyncScript");
  }

  async execute(body, ...args) {
    return withTimeout(this.driver.executeScript(body, ...args), CALL_TIMEOUT, "executeScript");
  }

  /// Clicks the element with this id as a user would.
  async click(id) {
    const element = await withTimeout(this.driver.findElement(By.id(id)), CALL_TIMEOUT, `finding #${id}`);
    await withTimeout(element.click(), CALL_TIMEOUT, `clicking #${id}`);
  }

  /// Calls the bridge from the page: {ok: value} or {error: text}.
  async invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__QUILLARY_IPC__.invoke(cmd, args).then(
         (value) => done({ ok: value === undefined ? null : value }),
         (error) => done({ error: String(error) }));`,
      cmd,
      args,
    );
  }

  /// The program and its helper processes (web, network), remembered before the program ends by
  /// itself: its helpers are orphaned then and no longer found among the driver's descendants.
  rememberProcesses() {
    const pid = this.pid;
    if (!pid) return;
    for (const p of [pid, ...descendants(pid)]) {
      this.helpers.add(p);
      livePids.add(p);
    }
  }

  /// Closes the window through the driver (the web view's own close); the program then ends.
  async closeWindow() {
    this.rememberProcesses();
    try {
      await withTimeout(this.driver.close(), 10_000, "closing the window");
    } catch {
      // the reply may not outlive the program
    }
  }

  /// Waits until the page's document has finished loading and the root element exists.
  async waitForPage(ms = CALL_TIMEOUT) {
    return waitFor(
      async () => {
        try {
          return await this.execute(
            "return document.readyState === 'complete' && !!document.getElementById('root') && !!window.__QUILLARY_IPC__;",
          );
        } catch {
          return false;
        }
      },
      ms,
      "the page to load",
    );
  }

  /// Saves a screenshot of the window as `<name>.png` in the artifacts folder and returns its path and bytes.
  /// The pixels are read from the X display (`capture_window.py`): without accelerated compositing, which
  /// the program chooses where GL is software only, the driver's own screenshot never answers.
  async screenshot(name) {
    mkdirSync(ARTIFACTS, { recursive: true });
    const file = join(ARTIFACTS, `${name}.png`);
    const pid = this.pid;
    if (!pid) throw new Error("no program to take a screenshot of");
    execFileSync("python3", [join(REPO, "tests/e2e/capture_window.py"), String(pid), file], {
      encoding: "utf8",
      timeout: CALL_TIMEOUT,
    });
    return { file, bytes: readFileSync(file) };
  }

  /// Ends the session, then the program and the driver, by process id.
  async stop() {
    // Remembered processes only while they still run one of our executables: an id may be reused.
    const programPids = [...this.helpers, ...helpersIn(this.home)].filter((p) => alive(p) && isOurs(exeOf(p)));
    const pid = this.pid;
    if (pid) programPids.push(pid, ...descendants(pid));
    try {
      await withTimeout(this.driver.quit(), 10_000, "deleting the session");
    } catch {
      // the program may already be gone
    }
    await killPids(programPids);
    await killPids([this.driverProcess.child.pid, ...descendants(this.driverProcess.child.pid)]);
  }
}

const GUEST_BUTTON = "Continue without an account — no AI features";

/// Answers the sign-in dialog that a start without a sign-in shows over every view by choosing to
/// work without an account, as a user does; the page keeps that choice for later starts in the
/// same home. Does nothing when the page shows no such dialog.
export async function continueAsGuest(session, ms = 5000) {
  const state = await waitFor(
    () =>
      session
        .execute(
          `const root = document.getElementById("root");
           if (!root || root.childElementCount === 0) return null;
           for (const b of document.querySelectorAll('[role="dialog"] button'))
             if (b.innerText.trim() === arguments[0]) { b.click(); return "clicked"; }
           return "none";`,
          GUEST_BUTTON,
        )
        .catch(() => null),
    ms,
    "the first render",
  ).catch(() => "none");
  if (state !== "clicked") return;
  await waitFor(
    () => session.execute(`return !document.querySelector('[role="dialog"][aria-label="Vantor Account"]');`).catch(() => false),
    ms,
    "the sign-in dialog to close",
  );
}

/// Starts the program under WebKitWebDriver in `home`.
/// `env` adds variables (test hooks); `args` are extra program arguments;
/// `binary` replaces the program (a wrapper script, say). Unless `guest` is false, a
/// start that asks for a sign-in continues without an account (see `continueAsGuest`).
export async function launch(home, { env = {}, args = [], binary = BIN, waitForPage = true, guest = true } = {}) {
  if (!existsSync(binary)) throw new Error(`program not found: ${binary} (set QUILLARY_BIN)`);
  const driverProcess = await startDriver(home.env(env));
  const capabilities = new Capabilities({
    "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
  });
  let webdriver;
  try {
    const executor = new Executor(new HttpClient(driverProcess.url));
    // createSession answers at once; the session (the program started and connected) is its promise.
    webdriver = WebDriver.createSession(executor, capabilities);
    await withTimeout(webdriver.getSession(), 60_000, "creating the session");
    await withTimeout(
      webdriver.manage().setTimeouts({ script: CALL_TIMEOUT, pageLoad: 60_000, implicit: 0 }),
      CALL_TIMEOUT,
      "setting timeouts",
    );
  } catch (error) {
    await killPids([driverProcess.child.pid, ...descendants(driverProcess.child.pid)]);
    throw new Error(`${error.message}\n--- driver log ---\n${driverProcess.log()}`);
  }
  const session = new Session(home, driverProcess, webdriver, binary);
  if (waitForPage) {
    await session.waitForPage();
    if (guest) await continueAsGuest(session);
  } else await waitFor(() => session.execute("return document.readyState === 'complete';").catch(() => false), CALL_TIMEOUT, "the document");
  return session;
}

/// For a test suite: starts the program in a fresh home before its tests (with `launch` options)
/// and stops it and removes the home after them. The tests read `.app` and `.home` of the result.
export function launchForSuite(options) {
  const suite = { home: null, app: null };
  before(async () => {
    suite.home = makeHome();
    suite.app = await launch(suite.home, options);
  });
  after(async () => {
    await suite.app?.stop();
    suite.home?.remove();
  });
  return suite;
}

/// Starts the program directly (no driver), collecting its output.
export function spawnProgram(home, { env = {}, args = [] } = {}) {
  const child = spawn(BIN, args, { env: home.env(env), stdio: ["ignore", "pipe", "pipe"] });
  livePids.add(child.pid);
  const out = { stdout: "", stderr: "" };
  child.stdout.on("data", (d) => (out.stdout += d));
  child.stderr.on("data", (d) => (out.stderr += d));
  const exited = new Promise((resolveExit) => child.on("exit", (code, signal) => resolveExit({ code, signal, ...out })));
  return { child, out, exited };
}

/// Waits for a spawned program to end; kills it (by id) when it does not.
export async function waitForExit(spawned, ms = CALL_TIMEOUT) {
  try {
    return await withTimeout(spawned.exited, ms, "the program to exit");
  } catch (error) {
    await killPids([spawned.child.pid, ...descendants(spawned.child.pid)]);
    throw error;
  }
}

/// A shell script that runs the program and records its exit status in `statusFile`,
/// so a program started by the driver can still report how it ended.
export function exitRecordingWrapper(home, statusFile) {
  const wrapper = join(home.root, "quillary-wrapper.sh");
  writeFileSync(
    wrapper,
    // The status lands under its final name whole, so a reader never sees an empty file.
    `#!/bin/sh\n"${BIN}" "$@"\necho $? > "${statusFile}.part"\nmv "${statusFile}.part" "${statusFile}"\n`,
    { mode: 0o755 },
  );
  return wrapper;
}

/// Sends the window manager's close request (WM_DELETE_WINDOW) to the window
/// titled `title`, as a user's click on the close button does.
export function requestWindowClose(title = "Quillary", env = process.env) {
  return execFileSync("python3", [join(REPO, "tests/e2e/close_window.py"), title], { env, encoding: "utf8", timeout: 10_000 });
}

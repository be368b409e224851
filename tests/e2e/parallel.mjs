// Runs the end-to-end test files several at a time, each in a network namespace, display, D-Bus
// session, Secret Service and temporary folder of its own (tests/e2e/isolated.sh), longest files
// first. Each file's output is printed whole when it ends, then every file's time, then the summed
// summary lines of the test runner. Where no network namespace can be made (a user without user
// namespaces), the files run one after another in one session, as run.sh does.
//   node tests/e2e/parallel.mjs [files...]     QUILLARY_E2E_JOBS=N sets how many run at once
import { spawn, spawnSync } from "node:child_process";
import { readdirSync, statSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const E2E = join(REPO, "tests/e2e");

const files = (process.argv.length > 2 ? process.argv.slice(2).map((f) => resolve(f)) : readdirSync(E2E).filter((f) => f.endsWith(".test.mjs")).map((f) => join(E2E, f)))
  // The longest files first, so that the last to start are the short ones; size stands for length.
  .sort((a, b) => statSync(b).size - statSync(a).size);

/// The command prefix that makes a network namespace, or null when none can be made here.
function namespaceCommand() {
  for (const prefix of [["unshare", "--net"], ["unshare", "--user", "--map-root-user", "--net"]]) {
    const probe = spawnSync(prefix[0], [...prefix.slice(1), "--", "ip", "link", "set", "lo", "up"], { stdio: "ignore" });
    if (probe.status === 0) return prefix;
  }
  return null;
}

// Each file drives a program with its web processes, a driver and a display: about two cores.
const jobs = Math.max(1, Number(process.env.QUILLARY_E2E_JOBS) || Math.min(8, Math.floor(availableParallelism() / 2)));
const namespace = namespaceCommand();
// Screenshots stay where they were (each run's TMPDIR is removed with it).
const env = { ...process.env, QUILLARY_E2E_ARTIFACTS: process.env.QUILLARY_E2E_ARTIFACTS ?? join(tmpdir(), "quillary-e2e-artifacts") };

if (!namespace) {
  console.log("# no network namespace can be made here: the files run one after another");
  const serial = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--", "bash", join(E2E, "run.sh"), ...files], { stdio: "inherit", env });
  process.exit(serial.status ?? 1);
}

const SUMMARY_KEYS = ["tests", "suites", "pass", "fail", "cancelled", "skipped", "todo"];

/// The runner's summary counts at the end of a file's output; null when it printed none.
function summaryOf(output) {
  const counts = {};
  for (const key of SUMMARY_KEYS) {
    const match = [...output.matchAll(new RegExp(`^# ${key} (\\d+)$`, "gm"))].pop();
    if (!match) return null;
    counts[key] = Number(match[1]);
  }
  return counts;
}

// A file that has not ended after this many minutes is stopped and counts as failed.
const FILE_LIMIT_MS = (Number(process.env.QUILLARY_E2E_FILE_MINUTES) || 15) * 60_000;
const running = new Set();
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    for (const child of running) stopGroup(child);
    process.exit(1);
  });
}
function stopGroup(child) {
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {}
}

function runFile(file) {
  const started = Date.now();
  return new Promise((done) => {
    // Its own process group, so that a file that hangs can be stopped with all it started.
    const child = spawn(namespace[0], [...namespace.slice(1), "--", "bash", join(E2E, "isolated.sh"), file], { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
    running.add(child);
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    const limit = setTimeout(() => {
      output += `\n# stopped after ${FILE_LIMIT_MS / 60_000} minutes\n`;
      stopGroup(child);
    }, FILE_LIMIT_MS);
    child.on("close", (code, signal) => {
      clearTimeout(limit);
      running.delete(child);
      // What the session's bus started and left behind (the accessibility bus) ends with it.
      stopGroup(child);
      done({ file, code, signal, output, seconds: (Date.now() - started) / 1000 });
    });
  });
}

const started = Date.now();
const queue = [...files];
const results = [];
async function worker() {
  for (let file = queue.shift(); file; file = queue.shift()) {
    const result = await runFile(file);
    result.summary = summaryOf(result.output);
    result.failed = result.code !== 0 || !result.summary || result.summary.fail > 0 || result.summary.cancelled > 0;
    results.push(result);
    const name = relative(REPO, file);
    process.stdout.write(`\n# ==== ${name}: ${result.failed ? "FAILED" : "passed"} in ${result.seconds.toFixed(1)} s\n${result.output}`);
    if (!result.summary) process.stdout.write(`# ${name} ended (${result.signal ?? `status ${result.code}`}) without the runner's summary\n`);
  }
}
await Promise.all(Array.from({ length: Math.min(jobs, files.length) }, worker));

const totals = Object.fromEntries(SUMMARY_KEYS.map((key) => [key, results.reduce((sum, r) => sum + (r.summary?.[key] ?? 0), 0)]));
// A file that ended without its summary counts as one failed test.
totals.fail += results.filter((r) => !r.summary || (r.code !== 0 && r.summary.fail === 0)).length;
const failed = results.filter((r) => r.failed);

console.log(`\n# end-to-end files, ${jobs} at a time, each in a network namespace of its own:`);
for (const r of [...results].sort((a, b) => b.seconds - a.seconds)) {
  console.log(`#   ${r.seconds.toFixed(1).padStart(6)} s  ${r.failed ? "FAILED" : "passed"}  ${relative(REPO, r.file)}`);
}
for (const r of failed) console.log(`# failed: ${relative(REPO, r.file)} (its output is above, under its name)`);
for (const key of SUMMARY_KEYS) console.log(`# ${key} ${totals[key]}`);
console.log(`# duration_ms ${Date.now() - started}`);
process.exit(failed.length ? 1 : 0);

// Opening a project file whose objects have many integer-like member names, in the real window,
// beside a file of the same shape and size whose names are not integer-like (the reader then takes
// the built-in JSON parser alone), so the result is a ratio.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/projectOpen.mjs [runs]
//
// QUILLARY_BIN names the program (default build/quillary). Each start uses a fresh home folder; the
// file is dropped on the start screen after it has been idle 2 s, and timed until the workspace shows
// (to the next frame).
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { alternatingRuns } from "./alternatingRuns.mjs";
import { quantile } from "./stats.mjs";

const runs = Number(process.argv[2] ?? process.env.BENCH_RUNS ?? 3);
const NAMES = 80_000;

/** A project of one page whose metadata holds `NAMES` keys: integer-like ones, or the same with a letter before. */
function projectText(prefix) {
  const keys = Array.from({ length: NAMES }, (_, i) => `${prefix}${((i * 7919) % NAMES) + 1}`);
  const metadata = `{\n${keys.map((k) => `      "${k}": "x"`).join(",\n")}\n    }`;
  const manifest = {
    id: "bench",
    name: "Bench",
    mode: "document",
    lastModified: "2026-01-01T00:00:00.000Z",
    lastOpenSceneId: "page",
    tree: [{ id: "page", label: "Page", icon: "FileText", depth: 1 }],
    metadata: "@M",
  };
  const scenes = [{ id: "page", title: "Page", content: "<p>Opened.</p>", notes: "", wordCount: 1 }];
  return JSON.stringify({ format: "qlp", version: 1, manifest, scenes }, null, 2).replace('"@M"', metadata);
}

async function timeOpen(app, path) {
  return app.executeAsync(
    `const [path, done] = arguments;
     const start = performance.now();
     const shown = () => (document.querySelector(".ProseMirror")?.textContent ?? "") === "Opened.";
     const check = () => (shown() ? requestAnimationFrame(() => done(performance.now() - start)) : setTimeout(check, 1));
     window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: "drop", paths: [path], position: { x: 1, y: 1 } } });
     check();`,
    path,
  );
}

async function measure(which) {
  const home = makeHome();
  const path = join(home.root, `${which}.qlp`);
  const text = projectText(which === "integer" ? "" : "k");
  writeFileSync(path, text);
  const app = await launch(home);
  try {
    await waitFor(() => app.execute(`return !!document.querySelector('[data-testid="welcome-view"]');`), 30_000, "the start screen");
    await sleep(2000);
    return { openMs: await timeOpen(app, path), bytes: text.length };
  } finally {
    await app.stop();
    home.remove();
  }
}

const results = await alternatingRuns(runs, ["integer", "reference"], measure);
const median = (list) => quantile(list.map((r) => r.openMs), 0.5);
const mb = (results.integer[0].bytes / 1e6).toFixed(2);
console.log(`open a ${mb} MB project, ${NAMES} metadata names, over ${runs} runs each, medians (${process.env.QUILLARY_BIN ?? "build/quillary"})`);
console.log(
  `integer-like names ${median(results.integer).toFixed(0)} ms   reference (names with a letter) ${median(results.reference).toFixed(0)} ms   ratio ${(median(results.integer) / median(results.reference)).toFixed(2)}`,
);

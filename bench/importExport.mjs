// Import and compile times in the real window, each beside a reference measured in the same run,
// with the longest gap between two frames while the work ran (how responsive the window stayed).
// Run under a display:
//   QUILLARY_BIN=$PWD/build-test/quillary xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/importExport.mjs
import { existsSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { makeHome, waitFor } from "../tests/e2e/harness.mjs";
import { clickButton, findButton, removeHome, startApp, waitForTestId, writeProjectFile } from "../tests/e2e/ui_helpers.mjs";
import { dispatchDrop } from "../tests/e2e/ui_helpers_more.mjs";

const VOCABULARY = "the a storm night harbour lantern captain whispered against quiet river morning letter silver window old garden".split(" ");
function words(count, seed) {
  let x = seed;
  const out = [];
  for (let i = 0; i < count; i++) {
    x = (x * 1103515245 + 12345) & 0x7fffffff;
    out.push(VOCABULARY[x % VOCABULARY.length] + (x % 7 === 0 ? String(x % 1000) : ""));
  }
  return out.join(" ");
}

const FRAME_WATCH = `
  const g = (window.__frames = { max: 0, last: performance.now(), run: true });
  const tick = () => { const now = performance.now(); g.max = Math.max(g.max, now - g.last); g.last = now; if (g.run) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);`;
const frameGap = (app) => app.execute("window.__frames.run = false; return Math.round(window.__frames.max);");

async function timed(app, start, done, what) {
  console.error(`measuring: ${what}`);
  await app.execute(FRAME_WATCH);
  const t0 = performance.now();
  await start();
  await waitFor(done, 120_000, what);
  const result = { ms: Math.round(performance.now() - t0), worstFrameGapMs: await frameGap(app) };
  console.error(what, result);
  return result;
}

const fileDone = (path) => async () => existsSync(path) && statSync(path).size > 0;

async function inFreshApp(answers, body) {
  const home = makeHome();
  const app = await startApp(home, { answers: answers(home) });
  try {
    return await body(app, home);
  } finally {
    await app.stop();
    await removeHome(home);
  }
}

async function openList(app, list) {
  await clickButton(app, "Menu");
  await waitForTestId(app, "file-menu");
  await clickButton(app, list, { scope: '[data-testid="file-menu"]' });
}

const results = {};
const only = process.env.BENCH_ONLY;

if (only !== "import") {
// Compile: a 1,000-page, 1,000,000-word project; reference: opening that project.
await inFreshApp(
  (home) => [join(home.HOME, "Book.qlp"), join(home.HOME, "m.docx"), join(home.HOME, "m.html"), join(home.HOME, "m.txt")],
  async (app, home) => {
    const pages = Array.from({ length: 1000 }, (_, p) => ({
      id: `page-${p}`,
      title: `Chapter ${p + 1}`,
      content: Array.from({ length: 10 }, (_, k) => `<p>${words(100, p * 10 + k)}</p>`).join(""),
    }));
    writeProjectFile(join(home.HOME, "Book.qlp"), { name: "Book", pages });
    results["reference: open the 1,000-page project"] = await timed(
      app,
      () => clickButton(app, "Open File or Project >"),
      () => app.execute("return !!document.querySelector('[data-testid=\"workspace-layout\"] .ProseMirror');"),
      "the project",
    );
    for (const [format, label] of [["docx", "Word (.docx)"], ["html", "Web Page (.html)"], ["txt", "Plain Text (.txt)"]]) {
      // The menu is opened first; the time runs from the click on the format to the file on disk.
      await openList(app, "Compile Manuscript");
      const item = await findButton(app, label, { scope: '[data-testid="file-menu"]' });
      results[`compile to ${format.toUpperCase()}`] = await timed(app, () => item.click(), fileDone(join(home.HOME, `m.${format}`)), `m.${format}`);
    }
  },
);

}

// Import a 5 MB DOCX; reference: a TXT file of the same words.
const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const paragraphs = Array.from({ length: 60_000 }, (_, i) => words(60, i));
const docxZip = new JSZip();
docxZip.file("word/document.xml", `<?xml version="1.0"?><w:document ${W}><w:body>${paragraphs.map((p, i) => (i % 4 === 0 ? `<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>${p.slice(0, 40)}</w:t></w:r><w:r><w:t xml:space="preserve">${p.slice(40)}</w:t></w:r></w:p>` : `<w:p><w:r><w:t>${p}</w:t></w:r></w:p>`)).join("")}</w:body></w:document>`);
const docxBytes = await docxZip.generateAsync({ type: "uint8array", compression: "DEFLATE" });
const rows = Array.from({ length: 10_000 }, (_, r) => Array.from({ length: 10 }, (_, c) => (c % 2 === 0 ? r * 10 + c : words(2, r * 10 + c))));
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), "Data");
const xlsxBytes = new Uint8Array(XLSX.write(book, { type: "array", bookType: "xlsx" }));

const imports = [
  ["reference: import the same words as TXT", "words.txt", paragraphs.join("\n\n")],
  [`import a ${(docxBytes.length / 1048576).toFixed(1)} MB DOCX`, "words.docx", docxBytes],
  ["reference: import the same cells as CSV", "cells.csv", rows.map((r) => r.join(",")).join("\r\n")],
  ["import a 100,000-cell XLSX", "cells.xlsx", xlsxBytes],
];
for (const [name, file, data] of only === "compile" ? [] : imports) {
  await inFreshApp(() => [], async (app, home) => {
    const path = join(home.HOME, file);
    writeFileSync(path, data);
    results[name] = await timed(app, () => dispatchDrop(app, "drop", [path]), () => app.execute("return !!document.querySelector('[data-testid=\"workspace-layout\"]');"), file);
  });
}

console.log(JSON.stringify(results, null, 2));

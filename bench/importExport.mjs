// Import and compile times in the real window, each beside a reference measured in the same run,
// with the longest gap between two frames while the work ran (how responsive the window stayed).
// Run under a display:
//   QUILLARY_BIN=$PWD/build-test/quillary xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/importExport.mjs
import { existsSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import JSZip from "jszip";
import * as XLSX from "@e965/xlsx";
import { readFileSync } from "node:fs";
import { descendants, makeHome, waitFor } from "../tests/e2e/harness.mjs";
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

if (only !== "import" && only !== "memory") {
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
      const result = await timed(app, () => item.click(), fileDone(join(home.HOME, `m.${format}`)), `m.${format}`);
      // The page's own steps, as it measured them; the rest is the menu, the dialog and the notice.
      const steps = await app.execute(`return Object.fromEntries(["compile: join the pages", "export: make the file", "export: write the file"].map((n) => [n, Math.round(performance.getEntriesByName(n).at(-1)?.duration ?? -1)]));`);
      results[`compile to ${format.toUpperCase()}`] = { ...result, ...Object.fromEntries(Object.entries(steps).map(([n, ms]) => [`${n} (ms)`, ms])) };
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
for (const [name, file, data] of only === "compile" || only === "memory" ? [] : imports) {
  await inFreshApp(() => [], async (app, home) => {
    const path = join(home.HOME, file);
    writeFileSync(path, data);
    // A window busy for longer than one script call's limit answers later, not never.
    const opened = () => app.execute("return !!document.querySelector('[data-testid=\"workspace-layout\"]');").catch(() => false);
    results[name] = await timed(app, () => dispatchDrop(app, "drop", [path]), opened, file);
  });
}

// Memory of the window's web process while workbooks are imported: its peak resident size
// (VmHWM, reset before each import) beside the same process at rest on the start screen.
const procStatus = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
const webProcess = (app) => descendants(app.pid).find((pid) => /WebKitWebProcess/.test(readFileSync(`/proc/${pid}/cmdline`, "utf8")));

const numberRows = (rowCount, columns) => Array.from({ length: rowCount }, (_, r) => Array.from({ length: columns }, (_, c) => (r * 31 + c * 7) % 100000));

async function numberSheetXlsx(rowCount, columns) {
  const sheet = XLSX.utils.aoa_to_sheet(numberRows(rowCount, columns));
  const numbers = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(numbers, sheet, "Data");
  // Packed again at the strongest level, as office programs pack large sheets.
  const zip = await JSZip.loadAsync(XLSX.write(numbers, { type: "buffer", bookType: "xlsx" }));
  return zip.generateAsync({ type: "uint8array", compression: "DEFLATE", compressionOptions: { level: 9 } });
}

if (only === undefined || only === "memory") {
  // About the largest sheet of number cells the workbook bounds let in (20 columns, 7.9 MB of
  // parts under the 8 MB bound); BENCH_MOST_ROWS sets another size.
  const mostRows = Number(process.env.BENCH_MOST_ROWS ?? 13_800);
  const workbooks = [
    ["reference: a sheet of 20 cells as CSV (the workspace and its sheet page alone)", "tiny.csv", () => numberRows(1, 20).map((r) => r.join(",")).join("\r\n")],
    [`reference: the same ${(mostRows * 20).toLocaleString("en-US")} number cells as CSV`, "most.csv", () => numberRows(mostRows, 20).map((r) => r.join(",")).join("\r\n")],
    ["the 100,000-cell XLSX", "cells.xlsx", () => xlsxBytes],
    [`${(mostRows * 20).toLocaleString("en-US")} number cells (the most the bounds let in)`, "most.xlsx", () => numberSheetXlsx(mostRows, 20)],
    ["1,000,000 number cells (about 31 MB of sheet), refused", "million.xlsx", () => numberSheetXlsx(50_000, 20)],
    ["5,000,000 number cells (about 157 MB of sheet), refused", "huge.xlsx", () => numberSheetXlsx(250_000, 20)],
  ];
  for (const [name, file, make] of workbooks.filter(([, file]) => !process.env.BENCH_FILES || process.env.BENCH_FILES.split(",").includes(file))) {
    const data = await make();
    await inFreshApp(() => [], async (app, home) => {
      const path = join(home.HOME, file);
      writeFileSync(path, data);
      const pid = webProcess(app);
      const atRest = procStatus(pid, "VmRSS");
      writeFileSync(`/proc/${pid}/clear_refs`, "5"); // resets the peak to the present size
      // Done when the sheet page shows (or the refusal is reported); the peak is read after the page
      // has settled, and again once the first recovery draft (every 20 s) has been written.
      const shown = () => app.execute("return !!document.querySelector('[data-testid=\"sheet-editor\"]');").catch(() => false);
      const timing = await timed(app, () => dispatchDrop(app, "drop", [path]), async () => existsSync(app.messageLog) || (await shown()), file);
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const settled = procStatus(pid, "VmHWM");
      if (!process.env.BENCH_NO_DRAFT) await new Promise((resolve) => setTimeout(resolve, 20_000));
      const withDraft = procStatus(pid, "VmHWM");
      results[`memory: import ${name}, ${(data.length / 1048576).toFixed(1)} MB file`] = {
        ...timing,
        "reference: web process at rest (MB)": Math.round(atRest),
        "peak during the import (MB)": Math.round(settled),
        "peak above rest (MB)": Math.round(settled - atRest),
        "peak above rest with the first recovery draft (MB)": Math.round(withDraft - atRest),
      };
    });
  }
}

console.log(JSON.stringify(results, null, 2));

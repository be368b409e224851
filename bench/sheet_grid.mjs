// The sheet grid in the real window: keystroke to the next frame while typing into a cell that
// every formula of a 200 × 50 sheet depends on (and into one that about 250 formulas read), and frame times while scrolling a 2,000 × 50 sheet.
// Each figure comes beside a reference from the same run: the same keystrokes in a plain text
// field added to the page, a plain table scrolled the same way, and the frame times of the idle page.
// Run the release build under a display, in a private network namespace:
//   unshare --net -- bash -c 'ip link set lo up && QUILLARY_BIN=$PWD/build/quillary \
//     xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/sheet_grid.mjs'
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { launch, makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { summary as summarize } from "./stats.mjs";

const summary = (samples) => summarize(samples, { rounded: true });

const KEYS = Number(process.env.BENCH_KEYS ?? 60);
const SCROLL_FRAMES = Number(process.env.BENCH_FRAMES ?? 60);

const letters = (index) => {
  let text = "";
  for (let n = index; n >= 0; n = Math.floor(n / 26) - 1) text = String.fromCharCode(65 + (n % 26)) + text;
  return text;
};

/** The formula sheet of bench/sheets.bench.ts, with A1 a plain number every formula depends on. */
function formulaSheet(rows, cols) {
  return Array.from({ length: rows }, (_, r) =>
    Array.from({ length: cols }, (_, c) => {
      if (c === 0) return r === 0 ? "1" : `=A${r}+1`;
      const left = `${letters(c - 1)}${r + 1}`;
      if (r === 0) return `=${left}*2`;
      const up = `${letters(c)}${r}`;
      if (c % 10 === 0) return `=SUM(${letters(c - 5)}${r}:${letters(c - 1)}${r})/5+ROUND(${left},2)`;
      return `=IF(${up}>${left},${up}-${left},${left}-${up})+${left}/3`;
    }),
  );
}

function writeProject(home) {
  const file = join(home.HOME, "bench", "Sheets.qlp");
  mkdirSync(join(home.HOME, "bench"), { recursive: true });
  const pages = [
    { id: "formulas", title: "Formulas 200 x 50", rows: formulaSheet(200, 50) },
    { id: "long", title: "Long 2000 x 50", rows: formulaSheet(2000, 50) },
  ];
  const manifest = {
    id: "bench-sheets",
    name: "Sheets",
    mode: "document",
    createdAt: "2026-12-01",
    lastModified: "2026-12-01T10:00:00.000Z",
    lastOpenSceneId: "formulas",
    tree: pages.map((p) => ({ id: p.id, label: p.title, icon: "Table", depth: 1 })),
  };
  const scenes = pages.map((p) => ({
    id: p.id,
    title: p.title,
    content: JSON.stringify({ type: "sheet", rows: p.rows }),
    notes: "",
    wordCount: 0,
    kind: "sheet",
  }));
  writeFileSync(file, JSON.stringify({ format: "qlp", version: 1, manifest, scenes }));
  return file;
}

/** Types digits into a field, timing each keydown to the next animation frame. */
async function timeKeys(app, selector) {
  await app.execute(
    `const field = document.querySelector(arguments[0]);
     field.focus();
     window.__benchKeys = [];
     window.__benchWork = [];
     let inputStart = 0;
     // The edit's own work: from the field's input event to the end of its handling (the page's
     // handlers, the re-evaluation and the re-render all run inside it).
     field.addEventListener("input", () => { inputStart = performance.now(); }, true);
     window.addEventListener("input", (event) => {
       if (event.target === field) window.__benchWork.push(performance.now() - inputStart);
     });
     field.addEventListener("keydown", (event) => {
       const stamp = event.timeStamp;
       requestAnimationFrame(() => window.__benchKeys.push(performance.now() - stamp));
     }, true);`,
    selector,
  );
  const field = await app.driver.findElement(By.css(selector));
  for (let i = 0; i < KEYS; i++) {
    // Alternate typing and deleting, so the value (and every formula) changes each time.
    await field.sendKeys(i % 2 === 0 ? String((i / 2) % 10) : "\uE003");
    await sleep(40);
  }
  await waitFor(() => app.execute(`return window.__benchKeys.length >= ${KEYS};`), 30_000, "the key frames");
  const work = await app.execute("return window.__benchWork;");
  return { ...summary(await app.execute("return window.__benchKeys;")), inputHandling: work.length ? summary(work) : null };
}

/** Frame intervals while the grid scrolls down by a step each frame, or of the idle page without one. */
async function timeFrames(app, step, selector = '[data-testid="sheet-scroll"]') {
  return app.executeAsync(
    `const [frames, step, selector, done] = arguments;
     const area = document.querySelector(selector);
     const intervals = [];
     let last = performance.now();
     let count = 0;
     const tick = (now) => {
       intervals.push(now - last);
       last = now;
       if (step) area.scrollTop += step;
       if (++count < frames) requestAnimationFrame(tick);
       else done({ intervals, rowsDrawn: area.querySelectorAll("tbody tr").length, scrolledTo: area.scrollTop });
     };
     requestAnimationFrame((now) => { last = now; requestAnimationFrame(tick); });`,
    SCROLL_FRAMES,
    step,
    selector,
  );
}

/** A plain page's table of the same size, not virtualised, over the window: what scrolling costs without the grid. */
async function timePlainTableFrames(app, step) {
  await app.execute(
    `const box = document.createElement("div");
     box.id = "bench-plain-table";
     box.style.cssText = "position:fixed;inset:60px 40px 40px 40px;overflow:auto;background:white;z-index:99";
     const rows = [];
     for (let r = 0; r < 2000; r++) {
       let cells = "<td>" + (r + 1) + "</td>";
       for (let c = 0; c < 50; c++) cells += "<td style='width:96px;border:1px solid #ddd'>" + (r * 50 + c) / 7 + "</td>";
       rows.push("<tr style='height:28px'>" + cells + "</tr>");
     }
     box.innerHTML = "<table style='table-layout:fixed;border-collapse:collapse'><tbody>" + rows.join("") + "</tbody></table>";
     document.body.append(box);`,
  );
  await sleep(1000);
  const result = await timeFrames(app, step, "#bench-plain-table");
  await app.execute(`document.getElementById("bench-plain-table").remove();`);
  return result;
}

const home = makeHome();
let app;
try {
  const file = writeProject(home);
  app = await launch(home);
  await waitFor(() => app.execute(`return !!document.querySelector('[data-testid="welcome-view"]');`), 30_000, "the start screen");
  await app.execute(
    `window.__QUILLARY_IPC__.dispatch({ event: "drag-drop", payload: { type: "drop", paths: [arguments[0]], position: { x: 1, y: 1 } } });`,
    file,
  );
  await waitFor(() => app.execute(`return document.querySelector('input[aria-label="Cell B1"]')?.value === "2";`), 60_000, "the formula sheet");
  await sleep(500);

  const progress = (what) => process.stderr.write(`bench: ${what}\n`);
  progress("formula sheet shown");
  const grid = await timeKeys(app, 'input[aria-label="Cell A1"]');
  progress(`typing: ${JSON.stringify(grid)}`);
  const recomputed = await app.execute(`return document.querySelector('input[aria-label="Cell B1"]').value;`);
  // A cell near the bottom right that about 250 formulas read (those below and right of it).
  await app.execute(
    `const area = document.querySelector('[data-testid="sheet-scroll"]');
     area.scrollTop = 150 * 28;
     area.scrollLeft = area.scrollWidth;`,
  );
  await waitFor(() => app.execute(`return !!document.querySelector('input[aria-label="Cell AS160"]');`), 30_000, "cell AS160");
  await sleep(500);
  const few = await timeKeys(app, 'input[aria-label="Cell AS160"]');
  progress(`typing into AS160: ${JSON.stringify(few)}`);
  await app.execute(
    `const field = document.createElement("input");
     field.id = "bench-plain-field";
     field.style.cssText = "position:fixed;top:0;left:0;z-index:99";
     document.body.append(field);`,
  );
  const plain = await timeKeys(app, "#bench-plain-field");
  await app.execute(`document.getElementById("bench-plain-field").remove();`);

  const items = await app.driver.findElements(By.css("[role=treeitem]"));
  const loadStart = Date.now();
  await items[1].click();
  await waitFor(() => app.execute(`return document.querySelector('[data-testid="sheet-size"]')?.innerText === "2000 × 50";`), 60_000, "the long sheet");
  const longSheetShownMs = Date.now() - loadStart;
  await sleep(500);
  progress(`long sheet shown in ${longSheetShownMs} ms`);
  const idle = await timeFrames(app, 0);
  progress("idle frames");
  const scroll = await timeFrames(app, 120);
  progress("grid scrolled");
  const plainScroll = await timePlainTableFrames(app, 120);
  const longFrames = (intervals) => intervals.filter((ms) => ms > 50).length;

  console.log(
    JSON.stringify(
      {
        typingIntoA1Of200x50: { ...grid, b1AfterTyping: recomputed },
        typingIntoAS160Of200x50: few,
        referencePlainField: plain,
        longSheetShownMs,
        scroll2000x50: { ...summary(scroll.intervals), framesOver50Ms: longFrames(scroll.intervals), rowsDrawn: scroll.rowsDrawn, scrolledToPx: scroll.scrolledTo },
        referencePlainTableScroll: { ...summary(plainScroll.intervals), framesOver50Ms: longFrames(plainScroll.intervals) },
        referenceIdleFrames: { ...summary(idle.intervals), framesOver50Ms: longFrames(idle.intervals) },
      },
      null,
      2,
    ),
  );
} finally {
  await app?.stop();
  home.remove();
}

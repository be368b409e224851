// Keystroke-to-paint latency and load time of a 100,000-word page in the real window.
// Run under a display: xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/editor.mjs
import { By } from "selenium-webdriver";
import { launch, makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { keyFrameSamples } from "./keyFrames.mjs";
import { summary } from "./stats.mjs";

const WORDS = Number(process.env.BENCH_WORDS ?? 100_000);
const KEYS = Number(process.env.BENCH_KEYS ?? 60);

async function openTextEditor(app) {
  const hasEditor = () => app.execute("return !!document.querySelector('.tiptap');");
  if (!(await hasEditor())) {
    const buttons = await app.driver.findElements(By.xpath("//button[normalize-space(.)='Start Writing']"));
    if (buttons.length > 0) await buttons[0].click();
  }
  await waitFor(hasEditor, 30_000, "the text editor");
}

/** Fills the live editor with the long page (an edit, so the project keeps it) and times it to the next frame. */
async function fillPage(app) {
  return app.executeAsync(
    `const [words, done] = arguments;
     const editor = document.querySelector('.tiptap').editor;
     const perParagraph = 100;
     const paragraph = '<p>' + Array.from({ length: perParagraph }, (_, i) => 'word' + (i % 17)).join(' ') + '</p>';
     const html = paragraph.repeat(Math.ceil(words / perParagraph));
     const start = performance.now();
     editor.commands.setContent(html);
     requestAnimationFrame(() => done({ fillMs: performance.now() - start, htmlLength: html.length }));`,
    WORDS,
  );
}

/** Clicks another tree page and back, timing the way back until the long page is on screen. */
async function timeRealLoad(app) {
  const items = await app.driver.findElements(By.css("[role=treeitem]"));
  if (items.length < 2) return { skipped: "the tree has fewer than two pages" };
  const selectedIndex = await app.execute(
    "return [...document.querySelectorAll('[role=treeitem]')].findIndex((e) => e.getAttribute('aria-selected') === 'true');",
  );
  const back = items[selectedIndex >= 0 ? selectedIndex : 0];
  const other = items.find((_, i) => i !== (selectedIndex >= 0 ? selectedIndex : 0));
  await other.click();
  await sleep(500);
  await app.execute(
    `window.__benchLoad = { start: 0, end: 0 };
     const target = document.querySelector('.tiptap');
     const check = () => {
       const editor = document.querySelector('.tiptap')?.editor;
       if (editor && editor.state.doc.childCount > 500) {
         requestAnimationFrame(() => (window.__benchLoad.end = performance.now()));
       } else requestAnimationFrame(check);
     };
     window.__benchLoad.arm = () => { window.__benchLoad.start = performance.now(); requestAnimationFrame(check); };`,
  );
  await app.execute("window.__benchLoad.arm();");
  await back.click();
  await waitFor(() => app.execute("return window.__benchLoad.end > 0;"), 60_000, "the long page to show again");
  return app.execute("return { loadMs: window.__benchLoad.end - window.__benchLoad.start };");
}

async function timeKeystrokes(app) {
  return summary(await keyFrameSamples(app, KEYS));
}

const home = makeHome();
let app;
try {
  const launchStart = Date.now();
  app = await launch(home);
  const pageLoadedMs = Date.now() - launchStart;
  await openTextEditor(app);
  const fill = await fillPage(app);
  const realLoad = await timeRealLoad(app);
  const keys = await timeKeystrokes(app);
  console.log(JSON.stringify({ words: WORDS, pageLoadedMs, ...fill, realLoad, keystrokeToFrame: keys }, null, 2));
} finally {
  await app?.stop();
  home.remove();
}

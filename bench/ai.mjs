// The assistant with a long project open, in the real window:
// 1. Whole-project send: from the Enter that sends to the moment the request reaches the service
//    (an upper bound of the moment it leaves the page), with a 1,000,000-word project open;
//    reference: the same send with a one-page project.
// 2. Typing while a reply streams: keystroke to next frame in the editor while 2,000 pieces stream
//    into the panel; reference: the same typing with no stream. Also how many reads of the body
//    (bridge round trips) the stream took.
// Run under a display: xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/ai.mjs
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key } from "selenium-webdriver";
import { makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
import { clickButton, startApp, waitForTestId, writeProjectFile } from "../tests/e2e/ui_helpers.mjs";
import { startAiFake } from "../tests/e2e/ui_ai_fake.mjs";
import { summary as summarize } from "./stats.mjs";

const summary = (samples) => summarize(samples, { rounded: true });

const WORDS = Number(process.env.BENCH_WORDS ?? 1_000_000);
const PAGES = Number(process.env.BENCH_PAGES ?? 200);
const PIECES = Number(process.env.BENCH_PIECES ?? 2_000);
const KEYS = Number(process.env.BENCH_KEYS ?? 60);
const SENDS = Number(process.env.BENCH_SENDS ?? 5);

const round = (ms) => Math.round(ms * 10) / 10;

function writeProject(path, words, pages) {
  const perPage = Math.ceil(words / pages);
  const paragraph = (p) => `<p>${Array.from({ length: 100 }, (_, i) => `word${(i + p) % 97}`).join(" ")}</p>`;
  const pageHtml = Array.from({ length: Math.ceil(perPage / 100) }, (_, i) => paragraph(i)).join("");
  writeProjectFile(path, {
    id: `bench-${words}`,
    name: "Bench",
    mode: "document",
    pages: Array.from({ length: pages }, (_, i) => ({ id: `p${i}`, title: `Page ${i + 1}`, content: pageHtml })),
  });
}

async function signIn(app) {
  await waitFor(() => app.execute(`return !!document.querySelector('input[aria-label="Email"]');`), 15_000, "the account dialog");
  await app.driver.findElement(By.css('input[aria-label="Email"]')).sendKeys("bench@example.com");
  await app.driver.findElement(By.css('input[aria-label="Password"]')).sendKeys("secret", Key.ENTER);
  await waitFor(async () => !(await app.execute(`return !!document.querySelector('input[aria-label="Password"]');`)), 10_000, "sign-in");
}

// Notes, in wall-clock time, when the Enter that sends was pressed; the fake service notes when the
// request arrived. The difference is an upper bound of the time until the request leaves the page.
const INSTRUMENT = `
  if (!window.__benchSend) {
    window.__benchSend = { keyAt: 0 };
    document.addEventListener("keydown", (e) => {
      if (e.key === "Enter" && e.target.id === "ai-chat-input") window.__benchSend.keyAt = performance.timeOrigin + performance.now();
    }, true);
  }
  window.__benchSend.keyAt = 0;`;

async function timeWholeProjectSends(app, fake) {
  await clickButton(app, "Whole project");
  const samples = [];
  for (let i = 0; i < SENDS; i++) {
    await app.execute(INSTRUMENT);
    await app.driver.findElement(By.css("#ai-chat-input")).sendKeys(`Question ${i}`, Key.ENTER);
    const request = await fake.next(30_000);
    const keyAt = await app.execute("return window.__benchSend.keyAt;");
    samples.push(request.receivedAt - keyAt);
    request.begin();
    request.piece("ok");
    request.end();
    await sleep(300);
  }
  return summary(samples);
}

async function timeKeys(app) {
  await app.execute(
    `const view = document.querySelector('.tiptap');
     view.focus();
     window.__benchKeys = [];
     if (!window.__benchKeyListener) {
       window.__benchKeyListener = (event) => {
         const stamp = event.timeStamp;
         requestAnimationFrame(() => window.__benchKeys.push(performance.now() - stamp));
       };
       view.addEventListener('keydown', window.__benchKeyListener, true);
     }`,
  );
  const target = await app.driver.findElement(By.css(".tiptap"));
  for (let i = 0; i < KEYS; i++) {
    await target.sendKeys(String.fromCharCode(97 + (i % 26)));
    await sleep(30);
  }
  await waitFor(() => app.execute(`return window.__benchKeys.length >= ${KEYS};`), 30_000, "the key frames");
  return summary(await app.execute("return window.__benchKeys;"));
}

/** Streams PIECES pieces into the panel, spread over about as long as the typing takes. */
async function streamWhileTyping(app, fake) {
  await clickButton(app, "This page");
  await app.driver.findElement(By.css("#ai-chat-input")).sendKeys("Stream please", Key.ENTER);
  const request = await fake.next(30_000);
  // Counts the page's reads of the streamed body (each one bridge round trip).
  await app.execute(
    `window.__benchReads = 0;
     if (!window.__benchReadCounter) {
       window.__benchReadCounter = (e) => {
         if (e.data && e.data.quillaryBridge === "call" && e.data.cmd === "http:fetch_read_body") window.__benchReads++;
       };
       window.addEventListener("message", window.__benchReadCounter);
     }`,
  );
  const startedAt = Date.now();
  request.begin();
  let sent = 0;
  const streaming = (async () => {
    while (sent < PIECES && !request.closed) {
      for (let k = 0; k < 4 && sent < PIECES; k++) request.piece(`w${sent++} `);
      await sleep(8);
    }
    request.end();
  })();
  await sleep(200);
  const keys = await timeKeys(app);
  const piecesDuringTyping = sent;
  await streaming;
  const endedAt = Date.now();
  await waitFor(() => app.execute(`return !document.querySelector('[aria-label="Stop generation"]');`), 300_000, "the reply to end");
  const bodyReads = await app.execute("return window.__benchReads;");
  const shown = await app.execute(
    `const replies = document.querySelectorAll('[data-testid="chat-assistant-message"]'); return replies[replies.length - 1].innerText.split(" ").length;`,
  );
  return {
    keys,
    piecesDuringTyping,
    pieces: sent,
    streamMs: endedAt - startedAt,
    bodyReads,
    wordsShown: shown,
    drainAfterLastPieceMs: Date.now() - endedAt,
  };
}

async function openProject(app, path) {
  await clickButton(app, "Open File or Project >");
  await waitForTestId(app, "workspace-layout", 120_000);
  await waitFor(() => app.execute("return !!document.querySelector('.tiptap');"), 120_000, "the editor");
}

async function measure(fake, words, pages) {
  const home = makeHome();
  const path = join(home.HOME, `bench-${words}.qlp`);
  writeProject(path, words, pages);
  const app = await startApp(home, { answers: [path], guest: false, env: { QUILLARY_TEST_CA_FILE: fake.certFile } });
  try {
    await signIn(app);
    await openProject(app, path);
    const send = await timeWholeProjectSends(app, fake);
    const typingAlone = await timeKeys(app);
    const typingWhileStreaming = await streamWhileTyping(app, fake);
    return { words, pages, wholeProjectSend: send, typingAlone, typingWhileStreaming };
  } finally {
    await app.stop();
    home.remove();
  }
}

/** One line per project: typing p95 while the reply streams beside typing alone, in the same run. */
function typingLine(name, run) {
  const alone = run.typingAlone.p95Ms;
  const streaming = run.typingWhileStreaming.keys.p95Ms;
  const ratio = alone > 0 ? Math.round((streaming / alone) * 100) / 100 : null;
  const { pieces, streamMs, bodyReads, drainAfterLastPieceMs } = run.typingWhileStreaming;
  return (
    `${name}: typing p95 ${streaming} ms while a reply streams, ${alone} ms alone (x${ratio}); ` +
    `${bodyReads} body reads for ${pieces} pieces in ${streamMs} ms; panel ${drainAfterLastPieceMs} ms behind the last piece`
  );
}

const certDir = mkdtempSync(join(tmpdir(), "quillary-bench-ai-"));
const fake = await startAiFake(certDir);
try {
  const reference = await measure(fake, 300, 1);
  console.log(JSON.stringify({ reference }, null, 2));
  const long = await measure(fake, WORDS, PAGES);
  console.log(JSON.stringify({ long }, null, 2));
  console.log(typingLine(`${reference.words} words`, reference));
  console.log(typingLine(`${long.words} words`, long));
} finally {
  await fake.close();
  rmSync(certDir, { recursive: true, force: true });
}

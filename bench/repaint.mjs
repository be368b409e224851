// Repaint cost in the real window: how long the frame after a change to one paragraph of the open
// page keeps the page's main thread, measured from the frame's animation callback to the next task
// (the frame's style, layout and paint lie between). Reference, in the same window and run: the same
// change to a plain paragraph laid over the page, outside the workspace. A repaint that recomputes
// something large (a blurred shadow under the whole editor, say) shows as a ratio well above 1;
// where the web view paints in software that cost holds up every key, click and host answer.
// The host chooses the compositing as it does for a user (QUILLARY_GPU_COMPOSITING overrides).
// Run under a display: xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- node bench/repaint.mjs
import { join } from "node:path";
import { makeHome, waitFor } from "../tests/e2e/harness.mjs";
import { clickButton, startApp, waitForTestId, writeProjectFile } from "../tests/e2e/ui_helpers.mjs";
import { summary as summarize } from "./stats.mjs";

const FRAMES = Number(process.env.BENCH_FRAMES ?? 30);

const paragraph = (p) => `<p>${Array.from({ length: 100 }, (_, i) => `word${(i + p) % 97}`).join(" ")}</p>`;

// Changes the colour of `target()` FRAMES times, one frame apart, and resolves with each frame's time
// from its animation callback to the next task.
const TIME_REPAINTS = `const [which, count, done] = arguments;
  const target = which === "editor"
    ? () => document.querySelector(".tiptap p:nth-of-type(3)")
    : () => document.getElementById("bench-plain") || Object.assign(document.body.appendChild(document.createElement("p")), {
        id: "bench-plain",
        style: "position:fixed;left:16px;bottom:16px;width:600px;margin:0;background:#fff;font:16px serif;z-index:9999",
        textContent: document.querySelector(".tiptap p").textContent,
      });
  const samples = [];
  const step = () => {
    target().style.color = samples.length % 2 ? "#111" : "#333";
    requestAnimationFrame(() => {
      const start = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        samples.push(performance.now() - start);
        if (samples.length < count) setTimeout(step, 40);
        else { document.getElementById("bench-plain")?.remove(); done(samples); }
      };
      channel.port2.postMessage(0);
    });
  };
  step();`;

const home = makeHome();
const path = join(home.HOME, "repaint.qlp");
writeProjectFile(path, {
  id: "bench-repaint",
  name: "Bench",
  mode: "document",
  pages: [{ id: "p0", title: "Page 1", content: Array.from({ length: 30 }, (_, i) => paragraph(i)).join("") }],
});
const app = await startApp(home, { answers: [path] });
try {
  await clickButton(app, "Open File or Project >");
  await waitForTestId(app, "workspace-layout", 120_000);
  await waitFor(() => app.execute("return !!document.querySelector('.tiptap p');"), 120_000, "the editor");
  // Settles the first paints before timing.
  await app.driver.executeAsyncScript(TIME_REPAINTS, "plain", 3);
  const plain = summarize(await app.driver.executeAsyncScript(TIME_REPAINTS, "plain", FRAMES), { rounded: true });
  const editor = summarize(await app.driver.executeAsyncScript(TIME_REPAINTS, "editor", FRAMES), { rounded: true });
  console.log(JSON.stringify({ editor, plain }, null, 2));
  const ratio = plain.medianMs > 0 ? Math.round((editor.medianMs / plain.medianMs) * 10) / 10 : null;
  console.log(`repaint of a paragraph: ${editor.medianMs} ms median in the editor, ${plain.medianMs} ms for a plain paragraph (x${ratio})`);
} finally {
  await app.stop();
  home.remove();
}

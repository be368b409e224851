// The bridge answers only our own top window: calls posted by child frames
// (data:, blob:), synthetic message events and the page's own script world
// reaching for the host's handler are refused, and no secret is there to read.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { launchForSuite } from "./harness.mjs";

/// Runs `probe` (source of a function taking `done`) in the page and answers what it reported.
const inPage = (app, probe) => app.executeAsync(`const done = arguments[arguments.length - 1]; (${probe})(done);`);

// A page-side listener that records every bridge reply, then a child frame
// made from `frameHtml`; after `waitMs` the replies seen so far.
const childFrameProbe = (kind, frameHtml, waitMs) => `function (done) {
  const replies = [];
  const reports = [];
  window.addEventListener("message", (event) => {
    const data = event.data;
    if (data && data.quillaryBridge === "reply") replies.push(data.id);
    if (data && data.probe) reports.push(data.probe);
  });
  const html = ${JSON.stringify(frameHtml)};
  const frame = document.createElement("iframe");
  frame.src = ${JSON.stringify(kind)} === "data"
    ? "data:text/html," + encodeURIComponent(html)
    : URL.createObjectURL(new Blob([html], { type: "text/html" }));
  document.body.appendChild(frame);
  setTimeout(() => { frame.remove(); done({ replies, reports }); }, ${waitMs});
}`;

// What the child frame tries: the host's handler in its own world, a call posted
// to the top window, and (same origin only) a forged event on the top window.
const hostileFrame = `<script>
  const call = { quillaryBridge: "call", id: 4242, cmd: "fs:read_text_file", args: { path: "/etc/hostname" } };
  const handler = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillary);
  parent.postMessage({ probe: "handler " + handler }, "*");
  parent.postMessage(call, "*");
  try {
    parent.dispatchEvent(new MessageEvent("message", { data: { ...call, id: 4343 }, origin: parent.location.origin, source: parent }));
    parent.postMessage({ probe: "forged on parent" }, "*");
  } catch (error) {
    parent.postMessage({ probe: "no access to parent" }, "*");
  }
</script>`;

describe("bridge frames", () => {
  const suite = launchForSuite();

  it("still answers our own page", async () => {
    assert.deepEqual(await suite.app.invoke("app:version"), { ok: "0.9.0" });
    assert.deepEqual(await suite.app.invoke("fs:exists", { path: "/" }), { ok: true });
    assert.deepEqual(await suite.app.invoke("Launch_file"), { error: "Command Launch_file not found" });
  });

  for (const kind of ["data", "blob"]) {
    it(`refuses every call a ${kind}: child frame makes`, async () => {
      const seen = await inPage(suite.app, childFrameProbe(kind, hostileFrame, 1500));
      assert.ok(seen.reports.includes("handler false"), `the frame saw no handler: ${JSON.stringify(seen)}`);
      assert.ok(
        seen.reports.includes(kind === "data" ? "no access to parent" : "forged on parent"),
        JSON.stringify(seen),
      );
      assert.deepEqual(seen.replies, [], "no call of the frame was answered");
    });
  }

  it("refuses a forged message event and hides the handler from the page's world", async () => {
    const seen = await inPage(
      suite.app,
      `function (done) {
        const replies = [];
        window.addEventListener("message", (event) => {
          if (event.data && event.data.quillaryBridge === "reply") replies.push(event.data.id);
        });
        const call = { quillaryBridge: "call", id: 5151, cmd: "fs:read_text_file", args: { path: "/etc/hostname" } };
        window.dispatchEvent(new MessageEvent("message", { data: call, origin: location.origin, source: window }));
        const handler = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillary);
        setTimeout(() => done({ replies, handler }), 1000);
      }`,
    );
    assert.deepEqual(seen, { replies: [], handler: false });
  });

  it("sends nothing secret through hooks the page can set", async () => {
    const seen = await inPage(
      suite.app,
      `function (done) {
        const stringified = [];
        const posted = [];
        const stringify = JSON.stringify;
        const post = window.postMessage;
        const record = (list, value) => { try { list.push(String(stringify(value))); } catch {} };
        JSON.stringify = function (...args) { record(stringified, args[0]); return stringify.apply(JSON, args); };
        window.postMessage = function (...args) { record(posted, args[0]); return post.apply(window, args); };
        const restore = () => { JSON.stringify = stringify; window.postMessage = post; };
        window.__QUILLARY_IPC__.invoke("app:version", { probe: "hooked" }).then(
          (value) => { restore(); done({ value, stringified, posted }); },
          (error) => { restore(); done({ error: String(error), stringified, posted }); });
      }`,
    );
    assert.equal(seen.value, "0.9.0", JSON.stringify(seen));
    // The call went out without the page's hooks, and what the page could see of it holds no secret.
    for (const text of [...seen.stringified, ...seen.posted].filter((t) => t.includes("hooked"))) {
      assert.doesNotMatch(text, /"key"|[0-9a-f]{32}/i, `nothing secret reached a page hook: ${text}`);
    }
  });
});

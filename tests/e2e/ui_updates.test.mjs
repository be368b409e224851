// The update check at start and the verified installer download against the fake update site,
// and the settings dialog, in the real window.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import { makeCertificate } from "./fake_servers.mjs";
import { offering, sha256, startUpdateSite } from "./fake_update_site.mjs";
import {
  clickButton, closeCleanly, findButton, readLog, startApp, startProject, textOf, typeInEditor, waitForNoTestId,
  waitForProgramExit, waitForTestId, withScreenshot, removeHome,
} from "./ui_helpers.mjs";

const DIALOG = '[data-testid="update-dialog"]';

/// One test with the fake site on: `body(app, home, site)`. The site starts before the program.
async function withSite(t, routes, body, options = {}) {
  const home = makeHome();
  const certificate = makeCertificate(home.root);
  const site = await startUpdateSite(certificate, routes);
  let app;
  try {
    options.beforeStart?.(site);
    app = await startApp(home, { env: { QUILLARY_TEST_CA_FILE: certificate.certFile }, ...options.app });
    return await withScreenshot(app, t.name, () => body(app, home, site));
  } finally {
    await app?.stop();
    await site.close();
    await removeHome(home);
  }
}

const dialogText = (app) => textOf(app, "update-dialog");

describe("updates", () => {
  it("a newer version with a valid manifest installs: identical bytes in Downloads, opened, window closed", (t) => {
    const installer = Buffer.from(Array.from({ length: 70_000 }, (_, k) => k % 251));
    return withSite(t, offering({ installer }), async (app, home, site) => {
      await waitForTestId(app, "update-dialog");
      const text = await dialogText(app);
      assert.match(text, /Quillary 1\.0\.0 is available/);
      assert.match(text, /You're running 0\.9\.0\. A newer release is ready\./);
      await clickButton(app, "Download & install", { scope: DIALOG });
      assert.equal(await waitForProgramExit(app), "0");
      const saved = join(home.downloads, "Quillary_1.0.0_amd64.deb");
      assert.equal(sha256(readFileSync(saved)), sha256(installer));
      assert.deepEqual(readLog(app.openerLog), [{ path: saved }]);
      assert.deepEqual(site.paths(), ["/latest", "/updatehashes/v0.9.0.txt", "/downloads/Quillary_1.0.0_amd64.deb"]);
    }, { app: { recordExit: true } });
  });

  it("with unsaved work the install leaves the program open with the exit prompt", (t) =>
    withSite(t, offering(), async (app, home) => {
      await startProject(app, "Document Mode");
      await typeInEditor(app, "unsaved words");
      // The check at start is still waiting for "/latest"; now it may answer.
      t.site.release("/latest");
      await waitForTestId(app, "update-dialog");
      await clickButton(app, "Download & install", { scope: DIALOG });
      await waitForTestId(app, "exit-prompt");
      assert.ok(existsSync(join(home.downloads, "Quillary_1.0.0_amd64.deb")));
      assert.match(await dialogText(app), /Downloading & verifying…/);
    }, { beforeStart: (site) => { t.site = site; site.hold("/latest"); } }));

  it("a checksum mismatch shows the three-line message and writes nothing", (t) =>
    withSite(t, offering({ checksum: "AB".repeat(32) }), async (app, home) => {
      await waitForTestId(app, "update-dialog");
      await clickButton(app, "Download & install", { scope: DIALOG });
      const alert = await waitFor(
        () => app.execute(`const a = document.querySelector('${DIALOG} [role="alert"]'); return a ? a.innerText : null;`),
        10_000,
        "the error box",
      );
      const lines = alert.trimEnd().split("\n");
      assert.equal(lines.length, 3, alert);
      assert.match(lines[0], /^Integrity check failed — the downloaded installer does not match the published checksum\./);
      assert.equal(lines[1], `expected ${"ab".repeat(32)}`);
      assert.match(lines[2], /^actual {3}[0-9a-f]{64}$/);
      assert.deepEqual(readdirSync(home.downloads), []);
      await findButton(app, "Download & install", { scope: DIALOG });
    }));

  it("a refused installer name makes no download request", (t) =>
    withSite(t, offering({ setup: "Quillary_1.0.0_x64-setup.exe" }), async (app, home, site) => {
      await waitForTestId(app, "update-dialog");
      await clickButton(app, "Download & install", { scope: DIALOG });
      await waitFor(async () => /Refusing to install "Quillary_1\.0\.0_x64-setup\.exe" — unexpected installer filename\. Update aborted\./.test(await dialogText(app)), 10_000, "the refusal");
      assert.deepEqual(site.paths(), ["/latest", "/updatehashes/v0.9.0.txt"]);
      assert.deepEqual(readdirSync(home.downloads), []);
    }));

  it("a missing manifest offers the site; Not now keeps the dialog closed for the run", (t) =>
    withSite(t, { "/latest": [200, "2.0.0"] }, async (app, home, site) => {
      const latestAsked = () => site.paths().filter((path) => path === "/latest").length;
      await waitForTestId(app, "update-dialog");
      assert.match(await dialogText(app), /Quillary 2\.0\.0 is available/);
      await clickButton(app, "Get it from 127.0.0.1:18445", { scope: DIALOG });
      await waitFor(() => readLog(app.openerLog).length === 1, 10_000, "the opener");
      assert.deepEqual(readLog(app.openerLog), [{ url: "https://127.0.0.1:18445/" }]);
      await clickButton(app, "Not now", { scope: DIALOG });
      await waitForNoTestId(app, "update-dialog");
      assert.equal(latestAsked(), 1);
      // A view that fails while rendering brings up the error screen: the top bar's word total
      // formats its number on every render, so the number formatter is made to throw meanwhile.
      await startProject(app, "Document Mode");
      await app.execute(
        `const proto = Intl.NumberFormat.prototype;
         window.__keptFormat = Object.getOwnPropertyDescriptor(proto, "format");
         Object.defineProperty(proto, "format", { configurable: true, get() { throw new Error("the number formatter failed"); } });`,
      );
      await typeInEditor(app, "a few words");
      await waitForTestId(app, "error-screen");
      await app.execute(`Object.defineProperty(Intl.NumberFormat.prototype, "format", window.__keptFormat);`);
      // Its way back mounts the root anew, which checks again and finds the same update: no dialog.
      await clickButton(app, "Back to dashboard", { scope: '[data-testid="error-screen"]' });
      await waitForTestId(app, "welcome-view");
      await waitFor(() => latestAsked() === 2, 10_000, "the check of the root mounted anew");
      await sleep(1000);
      assert.equal(await app.execute(`return !!document.querySelector('${DIALOG}')`), false);
    }));

  it("the site being down shows nothing at start", async (t) => {
    const home = makeHome();
    const app = await startApp(home);
    try {
      await withScreenshot(app, t.name, async () => {
        await waitForTestId(app, "welcome-view");
        await sleep(1500);
        assert.equal(await app.execute(`return !!document.querySelector('${DIALOG}')`), false);
        await startProject(app, "Document Mode");
      });
    } finally {
      await app.stop();
      await removeHome(home);
    }
  });
});

describe("settings dialog", () => {
  it("changes apply at once and survive a restart with their exact stored text", async (t) => {
    const home = makeHome();
    let app = await startApp(home, { recordExit: true });
    try {
      await withScreenshot(app, t.name, async () => {
        await clickButton(app, "Settings", { scope: '[data-testid="welcome-view"]' });
        await waitForTestId(app, "settings-dialog");
        const choose = (label, value) =>
          app.execute(
            `const s = document.querySelector('[data-testid="settings-dialog"] select[aria-label="' + arguments[0] + '"]');
             const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set;
             set.call(s, arguments[1]); s.dispatchEvent(new Event("change", { bubbles: true }));`,
            label,
            value,
          );
        await choose("Theme", "dark");
        await waitFor(() => app.execute(`return document.documentElement.dataset.theme === "dark"`), 5000, "the dark theme");
        await choose("Auto-save interval", "3"); // the fourth entry, 60s
        await choose("Default writing mode", "journal");
        await app.driver.findElement({ css: 'input[aria-label="Spellcheck by default"]' }).click();
        await clickButton(app, "Close", { scope: '[data-testid="settings-dialog"]' });
        await waitForNoTestId(app, "settings-dialog");
        const stored = await app.execute(`return localStorage.getItem("vantor-settings")`);
        assert.equal(stored, '{"autoSaveIntervalSec":60,"aiTemperature":0.7,"defaultMode":"journal","spellcheckDefault":false,"theme":"dark"}');
      });
      await closeCleanly(app);
      app = await startApp(home);
      await withScreenshot(app, `${t.name}-restart`, async () => {
        assert.equal(
          await app.execute(`return localStorage.getItem("vantor-settings")`),
          '{"autoSaveIntervalSec":60,"aiTemperature":0.7,"defaultMode":"journal","spellcheckDefault":false,"theme":"dark"}',
        );
        assert.equal(await app.execute(`return document.documentElement.dataset.theme === "dark"`), true);
        const selected = await app.execute(
          `return [...document.querySelectorAll('[data-testid="welcome-view"] button[aria-pressed="true"]')].map((b) => b.innerText.split("\\n")[0].trim());`,
        );
        assert.deepEqual(selected, ["Journal Mode"]);
      });
    } finally {
      await app.stop();
      await removeHome(home);
    }
  });
});

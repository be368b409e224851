// The Vantor account in the real window against the fake service: the required sign-in of a
// first start, signing in with the token kept in the Secret Service, the check at the next start,
// guest mode and the AI gate, the model choice, and signing out while the service stalls.
import { after, before, beforeEach, describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import { makeCertificate } from "./fake_servers.mjs";
import { ACCOUNT, ROUTES, startFakeService } from "./fake_service.mjs";
import { filesContaining, secretItems } from "./secret_service.mjs";
import { By, UI_TIMEOUT, clickButton, closeCleanly, findButton, readLog, removeHome, startApp, startProject, textOf, withScreenshot } from "./ui_helpers.mjs";

const DIALOG = '[role="dialog"][aria-label="Vantor Account"]';
const GATE = '[role="dialog"][aria-label="Vantor account required"]';
const STORED_USER = JSON.stringify({ user: ACCOUNT.user, model: "gpt-oss:20b" });

let certificate, service, certHome;

before(async () => {
  certHome = makeHome();
  certificate = makeCertificate(certHome.root);
  service = await startFakeService(certificate);
});
after(async () => {
  await service?.close();
  await removeHome(certHome);
});
beforeEach(() => service.reset());

const keyringHolds = (secret) => secretItems().some((item) => item.secret === secret);


const start = (home) => startApp(home, { guest: false, recordExit: true, env: { QUILLARY_TEST_CA_FILE: certificate.certFile } });

/// The account dialog as shown: {heading, close, text} or null.
const dialogState = (app) =>
  app.execute(
    `const d = document.querySelector(arguments[0]);
     if (!d) return null;
     return { heading: d.querySelector("h2").innerText, close: !!d.querySelector('button[aria-label="Close"]'), text: d.innerText };`,
    DIALOG,
  );

const waitForDialog = (app, heading) =>
  waitFor(async () => (await dialogState(app))?.heading === heading, UI_TIMEOUT, `the account dialog "${heading}"`);
const waitForNoDialog = (app) => waitFor(async () => (await dialogState(app)) === null, UI_TIMEOUT, "the account dialog to close");
const footer = (app) => textOf(app, "account-status-line");
const waitForFooter = (app, part) => waitFor(async () => (await footer(app)).includes(part), UI_TIMEOUT, `the footer to show "${part}"`);
const storedAuth = (app) => app.execute(`return localStorage.getItem("vantor-auth");`);

/// Types into the sign-in form as a user does and submits it with its button.
async function submitSignIn(app, email, password) {
  for (const [label, text] of [["Email", email], ["Password", password]]) {
    const field = await app.driver.findElement(By.css(`${DIALOG} input[aria-label="${label}"]`));
    await field.clear();
    await field.sendKeys(text);
  }
  await app.driver.findElement(By.css(`${DIALOG} form button[type="submit"]`)).click();
}

const errorText = (app) =>
  app.execute(`const p = document.querySelector(arguments[0] + " form p"); return p ? p.innerText : null;`, DIALOG);

/// Removes every item of the test Secret Service, so no token outlives its test.
function clearSecrets() {
  for (const { attributes } of secretItems()) {
    execFileSync("secret-tool", ["clear", ...Object.entries(attributes).flat()], { timeout: 10_000 });
  }
}

/// One home for the whole test; `body(launch, home)` starts the program in it as often as it likes.
async function inHome(body) {
  const home = makeHome();
  const apps = [];
  const launch = async () => {
    const app = await start(home);
    apps.push(app);
    return app;
  };
  clearSecrets();
  try {
    await body(launch, home);
  } finally {
    for (const app of apps) await app.stop();
    clearSecrets();
    await removeHome(home);
  }
}

/// Runs `steps` and takes a screenshot of `app` when they fail.
const shot = (app, name, steps) => withScreenshot(app, name, steps);

describe("account", () => {
  it("first start asks for a sign-in; failures show their texts; a sign-in keeps the token in the Secret Service; a restart verifies once", async (t) => {
    await inHome(async (launch, home) => {
      let app = await launch();
      await shot(app, t.name, async () => {
        await waitForDialog(app, "Sign in to Quillary");
        const shown = await dialogState(app);
        assert.equal(shown.close, false, "the required form has no close button");
        assert.match(shown.text, /Continue without an account — no AI features/);
        assert.match(await footer(app), /AI: Not connected• Not Signed In — sign in to Vantor to enable AI tools/);

        service.script(
          ROUTES.login,
          { status: 500, body: "" },
          { status: 500, json: { message: "Service unavailable" } },
          { status: 200, json: { success: false } },
        );
        const failures = [
          ["wrong", "Request failed (500)"],
          ["wrong", "Service unavailable"],
          ["wrong", "Login failed"],
          ["wrong", "Invalid email or password"],
        ];
        for (const [password, text] of failures) {
          await submitSignIn(app, ` ${ACCOUNT.email} `, password);
          await waitFor(async () => (await errorText(app)) === text, UI_TIMEOUT, `the error "${text}"`);
        }
        const logins = service.requestsTo(ROUTES.login);
        assert.equal(logins.length, 4);
        assert.equal(logins[0].body, JSON.stringify({ email: ACCOUNT.email, password: "wrong" }));
        assert.equal(logins[0].headers["content-type"], "application/json");
        assert.equal(logins[0].headers.authorization, undefined);

        await submitSignIn(app, ACCOUNT.email, ACCOUNT.password);
        await waitForNoDialog(app);
        await waitForFooter(app, "AI Status: gpt-oss:20b• Signed In• Account");
        assert.equal(await storedAuth(app), STORED_USER);
        await waitFor(() => keyringHolds(ACCOUNT.token), UI_TIMEOUT, "the token in the Secret Service");
        assert.deepEqual(service.requestsTo(ROUTES.verify), [], "a fresh sign-in is not verified again");
      });
      await closeCleanly(app); // a clean exit writes the web storage out
      assert.deepEqual(filesContaining(home.root, Buffer.from(ACCOUNT.token)), [], "the token is nowhere on disk");

      service.reset();
      app = await launch();
      await shot(app, t.name, async () => {
        await waitForFooter(app, "Signed In");
        await waitFor(() => service.requestsTo(ROUTES.verify).length > 0, UI_TIMEOUT, "the verification");
        await sleep(500);
        const verifies = service.requestsTo(ROUTES.verify);
        assert.equal(verifies.length, 1, "verified once");
        assert.equal(verifies[0].headers.authorization, `Bearer ${ACCOUNT.token}`);
        assert.equal(verifies[0].body, "");
        assert.equal(await dialogState(app), null);
      });
    });
  });

  it("a refused verification signs out and deletes the token; an unreachable service keeps the sign-in", async (t) => {
    await inHome(async (launch) => {
      let app = await launch();
      await waitForDialog(app, "Sign in to Quillary");
      await submitSignIn(app, ACCOUNT.email, ACCOUNT.password);
      await waitForNoDialog(app);
      await closeCleanly(app);

      await service.close();
      try {
        app = await launch();
        await shot(app, `${t.name} offline`, async () => {
          await waitForFooter(app, "Signed In");
          await sleep(1500); // the verification fails meanwhile
          assert.match(await footer(app), /Signed In/);
          assert.equal(await dialogState(app), null);
          assert.equal(await storedAuth(app), STORED_USER);
          assert.ok(keyringHolds(ACCOUNT.token));
        });
        await closeCleanly(app);
      } finally {
        service = await startFakeService(certificate);
      }

      service.script(ROUTES.verify, { status: 401, json: { error: "Token expired" } });
      app = await launch();
      await shot(app, `${t.name} refused`, async () => {
        await waitForDialog(app, "Sign in to Quillary");
        await waitForFooter(app, "Not Signed In");
        assert.equal(await storedAuth(app), null);
        await waitFor(() => !keyringHolds(ACCOUNT.token), UI_TIMEOUT, "the token to be deleted");
      });
    });
  });

  it("guest mode survives a restart and an AI action opens the AI gate; a token without a stored sign-in is deleted", async (t) => {
    await inHome(async (launch) => {
      let app = await launch();
      await waitForDialog(app, "Sign in to Quillary");
      await clickButton(app, "Continue without an account — no AI features");
      await waitForNoDialog(app);
      assert.equal(await app.execute(`return localStorage.getItem("vantor-guest");`), "1");
      assert.deepEqual(await app.invoke("store_token", { token: "stray-token" }), { ok: null });
      await closeCleanly(app);

      app = await launch();
      await shot(app, t.name, async () => {
        await waitFor(() => !keyringHolds("stray-token"), UI_TIMEOUT, "the stray token to be deleted");
        assert.equal(await dialogState(app), null, "a guest starts without the dialog");
        await startProject(app, "Book Mode");
        const aiButton = await app.execute(
          `return [...document.querySelectorAll('[data-testid="project-tree"] button')].find((b) => /^Generate the next .* with AI$/.test(b.title)) ?? null;`,
        );
        await aiButton.click();
        await waitFor(() => app.execute(`return !!document.querySelector(arguments[0]);`, GATE), UI_TIMEOUT, "the AI gate");
        await clickButton(app, "Create a free account", { scope: GATE });
        await waitFor(() => readLog(app.openerLog).length > 0, UI_TIMEOUT, "the sign-up page to open");
        assert.deepEqual(readLog(app.openerLog), [{ url: "https://localhost:18444/signup" }]);
        await clickButton(app, "Sign in", { scope: GATE });
        await waitForDialog(app, "Vantor Account");
        assert.equal((await dialogState(app)).close, true);
        assert.equal(await app.execute(`return !!document.querySelector(arguments[0]);`, GATE), false);
        assert.equal(service.requests.length, 0, "nothing was sent to the service");
      });
    });
  });

  it("the model list fills the select, the choice persists, and the top bar shows the user", async (t) => {
    await inHome(async (launch) => {
      let app = await launch();
      await waitForDialog(app, "Sign in to Quillary");
      await clickButton(app, "Continue without an account — no AI features");
      await clickButton(app, "sign in to Vantor");
      await waitForDialog(app, "Vantor Account");
      await submitSignIn(app, ACCOUNT.email, ACCOUNT.password);
      const options = () =>
        app.execute(`return [...document.querySelectorAll("#ai-model-select option")].map((o) => [o.value, o.text]);`);
      await shot(app, t.name, async () => {
        await waitFor(async () => (await options()).length === 2, UI_TIMEOUT, "the model list");
        assert.deepEqual(await options(), [["gpt-oss:20b", "auto (smart routing)"], ["story-large", "story-large"]]);
        assert.equal(service.requestsTo(ROUTES.models)[0].headers.authorization, undefined);
        assert.equal(await app.execute(`return localStorage.getItem("vantor-guest");`), null);
        await app.driver.findElement(By.css('#ai-model-select option[value="story-large"]')).click();
        await waitFor(async () => JSON.parse(await storedAuth(app)).model === "story-large", UI_TIMEOUT, "the stored model");
        await clickButton(app, "Close", { scope: DIALOG });
        await waitForFooter(app, "AI Status: story-large");
      });
      await closeCleanly(app);

      app = await launch();
      await shot(app, t.name, async () => {
        await waitForFooter(app, "AI Status: story-large• Signed In");
        await startProject(app);
        const account = await findButton(app, "Account");
        assert.equal(await account.getAttribute("title"), "Signed in as writer");
        assert.equal(await textOf(app, "user-avatar"), "W");
        await account.click();
        await waitForDialog(app, "Vantor Account");
        assert.equal(await app.execute(`return document.getElementById("ai-model-select").value;`), "story-large");
      });
    });
  });

  it("signing out clears the sign-in and the token at once while the service stalls the logout", async (t) => {
    await inHome(async (launch) => {
      const app = await launch();
      await waitForDialog(app, "Sign in to Quillary");
      await submitSignIn(app, ACCOUNT.email, ACCOUNT.password);
      await waitForNoDialog(app);
      await waitFor(() => keyringHolds(ACCOUNT.token), UI_TIMEOUT, "the token in the Secret Service");
      service.script(ROUTES.logout, { stall: true });
      await shot(app, t.name, async () => {
        await clickButton(app, "Account");
        await waitForDialog(app, "Vantor Account");
        await clickButton(app, "Sign out", { scope: DIALOG });
        await waitForDialog(app, "Sign in to Quillary");
        await waitFor(() => !keyringHolds(ACCOUNT.token), UI_TIMEOUT, "the token to be deleted");
        assert.equal(await storedAuth(app), null);
        await waitFor(() => service.requestsTo(ROUTES.logout).length === 1, UI_TIMEOUT, "the logout request");
        assert.equal(service.requestsTo(ROUTES.logout)[0].headers.authorization, `Bearer ${ACCOUNT.token}`);
      });
    });
  });
});

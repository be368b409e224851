import { execFileSync } from "node:child_process";
import { makeHome, sleep } from "./harness.mjs";
import { startApp, startProject, typeInEditor, requestClose, waitForTestId, removeHome, clickButton } from "./ui_helpers.mjs";
const out = "/tmp/rs-shots";
const shot = (name) => execFileSync("import", ["-window", "root", `${out}/${name}.png`]);
const theme = (t) => app.execute(`document.documentElement.dataset.theme=arguments[0]; document.documentElement.style.colorScheme= arguments[0]==='light'?'light':'dark';`, t);
const home = makeHome();
const app = await startApp(home);
try {
  await waitForTestId(app, "welcome-view"); await sleep(2500); shot("welcome-light");
  await startProject(app, "Document Mode");
  await typeInEditor(app, "More words here.");
  await sleep(300);
  await requestClose(app).catch((e) => console.log("close", e.message));
  await waitForTestId(app, "exit-prompt");
  await sleep(500); shot("exit-light");
  await theme("dark"); await sleep(500); shot("exit-dark");
  await app.execute(`const b=[...document.querySelectorAll('[data-testid=exit-prompt] button')][1]; b.dispatchEvent(new MouseEvent('mouseover',{bubbles:true}));`);
  await clickButton(app, "Cancel");
  await theme("twilight"); await sleep(500); shot("work-twilight");
} finally {
  await app.stop();
  await removeHome(home);
}

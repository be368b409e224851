// Temporary probe (review): does the engine fire blur when the focused rename field is removed?
import { makeHome, sleep } from "./harness.mjs";
import { startApp, startProject } from "./ui_helpers.mjs";
const home = makeHome();
const app = await startApp(home);
try {
  await startProject(app, "Book Mode");
  const r = await app.execute(`
    const host = document.createElement('input'); document.body.appendChild(host); host.focus();
    let blurs = 0; host.addEventListener('blur', () => blurs++);
    const focused = document.activeElement === host;
    host.remove();
    return { focused, blursOnRemove: blurs };`);
  console.log("engine", JSON.stringify(r));
  await app.execute(`document.querySelector('[role="treeitem"]').dispatchEvent(new MouseEvent('dblclick',{bubbles:true}));`);
  await sleep(200);
  const t = await app.execute(`
    const input = document.querySelector('[role="treeitem"] input'); input.focus();
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype,'value').set;
    set.call(input,'Changed by probe'); input.dispatchEvent(new Event('input',{bubbles:true}));
    input.dispatchEvent(new KeyboardEvent('keydown',{key:'Escape',bubbles:true}));
    return document.activeElement === input;`);
  await sleep(300);
  console.log("focused", t, "label after Escape:", await app.execute(`return document.querySelector('[role="treeitem"]').innerText.trim();`));
} catch (e) { console.error("probe failed", e); }
finally { await app.stop(); }
process.exit(0);

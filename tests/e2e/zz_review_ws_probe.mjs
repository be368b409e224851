// Temporary probe (review): screenshots of the workspace views in the real window.
import { makeHome, sleep } from "./harness.mjs";
import { startApp, startProject, clickButton } from "./ui_helpers.mjs";
const out = "/tmp/rws";
const home = makeHome();
const app = await startApp(home);
const shot = async (n) => { const { file } = await app.screenshot(n); const fs = await import("node:fs"); fs.copyFileSync(file, `${out}/${n}.png`); };
try {
  await startProject(app, process.env.MODE_CARD ?? "Book Mode");
  await sleep(800);
  await shot("normal-light");
  await app.execute(`document.documentElement.dataset.theme='dark'; document.documentElement.style.colorScheme='dark';`);
  await sleep(300);
  await shot("normal-dark");
  await app.execute(`document.querySelector('button[aria-label="Menu"]').click();`);
  await sleep(300);
  await app.execute(`[...document.querySelectorAll('[data-testid="file-menu"] button')].find(b=>b.textContent.includes('Export')).click();`);
  await sleep(300);
  await shot("menu-dark");
  await app.execute(`document.body.dispatchEvent(new MouseEvent('mousedown',{bubbles:true}));`);
  await sleep(200);
  // Rename with Escape in the real engine: does the removed field's blur commit?
  const renamed = await app.execute(`
    const row = document.querySelector('[role="treeitem"]');
    const label = row.innerText.trim().split("\\n")[0];
    row.dispatchEvent(new MouseEvent('dblclick',{bubbles:true}));
    return label;`);
  await sleep(200);
  const typed = await app.execute(`
    const input = document.querySelector('[role="treeitem"] input');
    if (!input) return 'no input';
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype,'value').set;
    set.call(input,'Changed by probe'); input.dispatchEvent(new Event('input',{bubbles:true}));
    let blurs = 0; input.addEventListener('blur',()=>blurs++);
    input.dispatchEvent(new KeyboardEvent('keydown',{key:'Escape',bubbles:true}));
    window.__blurs = () => blurs;
    return document.activeElement === input ? 'focused' : 'not focused';`);
  await sleep(300);
  const after = await app.execute(`return [window.__blurs(), document.querySelector('[role="treeitem"]').innerText.trim()];`);
  console.log("rename probe", renamed, typed, JSON.stringify(after));
  // delete a page -> toast
  await app.execute(`const rows=[...document.querySelectorAll('[role="treeitem"]')]; rows[rows.length-1].focus();`);
  await sleep(100);
  await app.execute(`const rows=[...document.querySelectorAll('[role="treeitem"]')]; rows[rows.length-1].querySelector('button[title="Delete"]').click();`);
  await sleep(300);
  await shot("toast-dark");
  await app.execute(`document.querySelector('button[aria-label="Backups"]').click();`);
  await sleep(600);
  await shot("backups-dark");
  await app.execute(`[...document.querySelectorAll('[data-testid="backups-dialog"] button')].filter(b=>b.textContent.trim()==='Close').pop().click();`);
  await sleep(200);
  await app.execute(`[...document.querySelectorAll('button')].find(b=>b.textContent.trim()==='Focus').click();`);
  await sleep(600);
  await shot("focus-dark");
  await app.execute(`document.documentElement.dataset.theme='light'; document.documentElement.style.colorScheme='light';`);
  await sleep(300);
  await shot("focus-light");
  console.log("title", await app.execute("return document.title"));
} catch (e) { console.error("probe failed", e); await shot("failure").catch(()=>{}); }
finally { await app.stop(); }
process.exit(0);

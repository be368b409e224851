import { By } from "selenium-webdriver";
import { launch, makeHome, sleep, waitFor } from "../tests/e2e/harness.mjs";
const home = makeHome();
let app;
try {
  app = await launch(home);
  const buttons = await app.driver.findElements(By.xpath("//button[normalize-space(.)='Start Writing']"));
  if (buttons.length) await buttons[0].click();
  await waitFor(() => app.execute("return !!document.querySelector('.tiptap')"), 20000, "editor");
  const r = await app.executeAsync(`const done = arguments[0];
    const editor = document.querySelector('.tiptap').editor;
    const paragraph = '<p>' + Array.from({ length: 100 }, (_, i) => 'word' + (i % 17)).join(' ') + '</p>';
    editor.commands.setContent(paragraph.repeat(1000));
    const out = {};
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    const run = async (label, fn) => {
      await frame(); await frame();
      const sync = []; const toFrame = [];
      for (let i = 0; i < 20; i++) {
        const t0 = performance.now(); fn(); const t1 = performance.now(); await frame(); const t2 = performance.now();
        sync.push(t1 - t0); toFrame.push(t2 - t0);
        await new Promise((r) => setTimeout(r, 20));
      }
      const med = (a) => a.sort((x, y) => x - y)[10];
      out[label] = { syncMed: med(sync), frameMed: med(toFrame) };
    };
    const pos = Math.floor(editor.state.doc.content.size / 2);
    editor.commands.setTextSelection(pos);
    await run('insert with update', () => editor.view.dispatch(editor.state.tr.insertText('x')));
    await run('insert no update', () => editor.view.dispatch(editor.state.tr.insertText('x').setMeta('preventUpdate', true)));
    editor.view.dom.setAttribute('spellcheck', 'false');
    await run('insert no spellcheck', () => editor.view.dispatch(editor.state.tr.insertText('x')));
    await run('getHTML', () => editor.getHTML());
    done(out);`);
  console.log(JSON.stringify(r, null, 1));
} finally {
  await app?.stop();
  home.remove();
}

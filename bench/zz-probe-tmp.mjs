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
    await frame(); await frame();
    const html = paragraph.repeat(1000);
    const json = (editor.commands.setContent(html, { emitUpdate: false }), editor.getJSON());
    for (let i = 0; i < 4; i++) {
      if (i === 2) editor.view.dom.setAttribute('spellcheck', 'false');
      if (i === 3) { const t = performance.now(); editor.schema.nodeFromJSON(json); out.fromJSON = performance.now() - t; }
      editor.commands.setContent('<p>x</p>', { emitUpdate: false });
      await frame(); await frame();
      const t0 = performance.now();
      editor.commands.setContent(i >= 2 ? json : html, { emitUpdate: false });
      const t1 = performance.now();
      void document.body.offsetHeight;
      const t2 = performance.now();
      await frame();
      const t3 = performance.now();
      out['load' + i] = { setContent: t1 - t0, layout: t2 - t1, toFrame: t3 - t0 };
    }
    { const ed2 = document.querySelector('.tiptap'); const t = performance.now(); const d = document.createElement('div'); d.className = 'tiptap'; d.contentEditable = 'true'; ed2.parentElement.appendChild(d); d.innerHTML = html; void d.offsetHeight; out.plainDom = performance.now() - t; d.remove(); void ed2; }
    for (const meta of [false, true]) {
      editor.commands.setContent('<p>x</p>', { emitUpdate: false });
      await frame();
      const node = editor.schema.nodeFromJSON(json);
      const t = performance.now();
      const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, node.content);
      if (meta) tr.setMeta('preventAutolink', true);
      editor.view.dispatch(tr);
      out['dispatch preventAutolink=' + meta] = performance.now() - t;
    }
    {
      editor.commands.setContent('<p>x</p>', { emitUpdate: false });
      await frame();
      const node = editor.schema.nodeFromJSON(json);
      const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, node.content);
      let t = performance.now();
      const res = editor.state.applyTransaction(tr);
      out.applyOnly = performance.now() - t;
      t = performance.now();
      editor.view.updateState(res.state);
      out.viewUpdateOnly = performance.now() - t;
      t = performance.now();
      void document.body.offsetHeight;
      out.layoutAfter = performance.now() - t;
    }
    const t4 = performance.now(); const parsed = new DOMParser().parseFromString(html, 'text/html'); out.domParse = performance.now() - t4; void parsed;
    done(out);`);
  console.log(JSON.stringify(r, null, 1));
} finally {
  await app?.stop();
  home.remove();
}

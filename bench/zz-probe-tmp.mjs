import { By } from "selenium-webdriver";
import { launch, makeHome, waitFor } from "../tests/e2e/harness.mjs";
const home = makeHome();
let app;
try {
  app = await launch(home);
  const buttons = await app.driver.findElements(By.xpath("//button[normalize-space(.)='Start Writing']"));
  if (buttons.length) await buttons[0].click();
  await waitFor(() => app.execute("return !!document.querySelector('.tiptap')"), 20000, "editor");
  const r = await app.executeAsync(`const done = arguments[0];
    const ed = document.querySelector('.tiptap');
    const paragraph = '<p>' + Array.from({ length: 100 }, (_, i) => 'word' + (i % 17)).join(' ') + '</p>';
    const html = paragraph.repeat(1000);
    const out = {};
    const styles = {
      none: '',
      prewrap: 'white-space: pre-wrap',
      breakspaces: 'white-space: break-spaces',
      ligatures: 'font-variant-ligatures: none',
      liga0: 'font-feature-settings: "liga" 0',
      wordwrap: 'word-wrap: break-word',
      cv: 'white-space: break-spaces',
      prewrapLig: 'white-space: pre-wrap; font-variant-ligatures: none; font-feature-settings: "liga" 0',
    };
    for (const [name, style] of Object.entries(styles)) {
      const d = document.createElement('div'); d.className = 'tiptap'; d.style.cssText = style; d.contentEditable = 'true'; ed.parentElement.appendChild(d);
      if (name === 'cv') { const st = document.createElement('style'); st.textContent = '.cvtest > * { content-visibility: auto; contain-intrinsic-size: auto 6em; }'; document.head.appendChild(st); d.classList.add('cvtest'); }
      const t = performance.now(); d.innerHTML = html; void d.offsetHeight; out[name] = performance.now() - t; d.remove();
    }
    out.supports = CSS.supports('content-visibility', 'auto'); out.ua = navigator.userAgent; out.computed = getComputedStyle(ed).whiteSpace + ' / ' + getComputedStyle(ed).fontVariantLigatures + ' / ' + getComputedStyle(ed).fontFeatureSettings;
    done(out);`);
  console.log(JSON.stringify(r));
} finally {
  await app?.stop();
  home.remove();
}

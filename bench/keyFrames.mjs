// Real key presses into the text editor, each timed from its keydown to the next frame.
import { By } from "selenium-webdriver";
import { sleep, waitFor } from "../tests/e2e/harness.mjs";

/** Types `count` letters into the middle of the open page and returns each key's milliseconds to its frame. */
export async function keyFrameSamples(app, count) {
  await app.execute(
    `const editor = document.querySelector('.tiptap').editor;
     editor.commands.focus(Math.floor(editor.state.doc.content.size / 2));
     window.__benchKeys = [];
     editor.view.dom.addEventListener('keydown', (event) => {
       const stamp = event.timeStamp;
       requestAnimationFrame(() => window.__benchKeys.push(performance.now() - stamp));
     }, true);`,
  );
  const target = await app.driver.findElement(By.css(".tiptap"));
  for (let i = 0; i < count; i++) {
    await target.sendKeys(String.fromCharCode(97 + (i % 26)));
    await sleep(30);
  }
  await waitFor(() => app.execute(`return window.__benchKeys.length >= ${count};`), 30_000, "the key frames");
  return app.execute("return window.__benchKeys;");
}

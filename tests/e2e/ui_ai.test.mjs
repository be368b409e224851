// The AI assistant in the real window against a scripted service: the exact request bodies of the
// chat, the idea, the character, the scene and the project; a reply streamed piece by piece,
// stopped before and after its first piece, broken by an error frame and retried; a long reply's
// actions scrolled into view when it ends; Send while signed out; the chat kept through a save and
// a reopen.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { makeHome, sleep, waitFor } from "./harness.mjs";
import {
  By, Key, clickButton, closeCleanly, editorHtml, findButton, pressChord, removeHome, startApp, startProject,
  textOf, typeInEditor, waitForFile, waitForSaveState, waitForTestId, withScreenshot, writeProjectFile,
} from "./ui_helpers.mjs";
import { selectFirstParagraph } from "./ui_helpers_more.mjs";
import { startAiFake } from "./ui_ai_fake.mjs";

const OPENING = "You are the writing assistant inside Quillary. ";
const DOC_SENTENCE = "The user is writing a document for export.";
const BOOK_SENTENCE = "The user is writing a novel/story.";

let fake;
let certDir;
before(async () => {
  certDir = mkdtempSync(join(tmpdir(), "quillary-ai-cert-"));
  fake = await startAiFake(certDir);
});
after(async () => {
  await fake?.close();
  rmSync(certDir, { recursive: true, force: true });
});

async function run(home, name, options, body) {
  const app = await startApp(home, { recordExit: true, ...options, env: { QUILLARY_TEST_CA_FILE: fake.certFile } });
  try {
    await withScreenshot(app, name, () => body(app));
  } finally {
    await closeCleanly(app);
  }
}

/** Signs in through the account dialog that a first start shows. */
async function signIn(app) {
  const email = await waitForElement(app, 'input[aria-label="Email"]');
  await email.sendKeys("ann@example.com");
  const password = await app.driver.findElement(By.css('input[aria-label="Password"]'));
  await password.sendKeys("secret", Key.ENTER);
  await waitFor(async () => !(await app.execute(`return !!document.querySelector('input[aria-label="Password"]');`)), 10_000, "the account dialog to close");
}

async function waitForElement(app, css, ms = 15_000) {
  await waitFor(() => app.execute("return !!document.querySelector(arguments[0]);", css).catch(() => false), ms, css);
  return app.driver.findElement(By.css(css));
}

async function askInPanel(app, text) {
  const input = await waitForElement(app, "#ai-chat-input");
  // The field takes the focus first and keeps it for a moment: an insert hands the focus to the
  // editor a frame or two later (later still on a loaded machine), and keys sent before that
  // would land in the page.
  let steady = 0;
  await waitFor(async () => {
    const focused = await app.execute(
      `const field = document.querySelector("#ai-chat-input");
       if (document.activeElement !== field) field.focus();
       return document.activeElement === field;`,
    );
    steady = focused ? steady + 1 : 0;
    return steady >= 3;
  }, 10_000, "the chat field to keep the focus");
  await input.sendKeys(text, Key.ENTER);
}

/** The texts of the chat's messages, in order, with the failed ones marked. */
const chatMessages = (app) =>
  app.execute(`return [...document.querySelectorAll('[data-testid="chat-messages"] [data-testid^="chat-"]')]
    .filter((e) => e.dataset.testid !== "chat-messages")
    .map((e) => (e.dataset.error ? "FAILED " : "") + e.querySelector("span.whitespace-pre-wrap, div.whitespace-pre-wrap").innerText.replace("\\u258D", "").trim());`);

const lastReply = async (app) => (await chatMessages(app)).at(-1);
const waitForReply = (app, wanted, what) =>
  waitFor(async () => (await lastReply(app).catch(() => null)) === wanted, 10_000, what ?? `the reply "${wanted}"`);

const body = (value) => JSON.stringify(value);

/// Opens the editor's context menu on its first paragraph through the page's own event.
async function openContextMenu(app) {
  await app.execute(
    `const p = document.querySelector(".ProseMirror p"); const b = p.getBoundingClientRect();
     p.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: b.left + 5, clientY: b.top + 5, button: 2 }));`,
  );
  return waitForTestId(app, "editor-context-menu");
}
const MENU = { scope: '[data-testid="editor-context-menu"]' };

describe("AI assistant", () => {
  it("chats about the page and the project: streaming, stop, error frame, retry, insert; the chat survives a reopen", async () => {
    const home = makeHome();
    const target = join(home.HOME, "Chat.qlp");
    try {
      await run(home, "ai-chat", { answers: [target], guest: false }, async (app) => {
        await signIn(app);
        await startProject(app, "Document Mode");
        await typeInEditor(app, "Hello world");
        await askInPanel(app, "Summarize");

        const first = await fake.next();
        assert.equal(
          first.body,
          body({
            model: "gpt-oss:20b",
            messages: [
              { role: "system", content: `${OPENING}${DOC_SENTENCE} Answer the author's requests about their document below. Be concrete; no preamble.\n\nCurrent document:\nHello world` },
              { role: "user", content: "Summarize" },
            ],
            temperature: 0.7,
            stream: true,
          }),
        );
        assert.equal(await app.execute(`return document.querySelector("#ai-chat-input").value;`), "");
        first.begin();
        for (const [piece, shown] of [["Sum", "Sum"], ["ma", "Summa"], ["ry", "Summary"]]) {
          first.piece(piece);
          await waitForReply(app, shown);
        }
        first.end();
        await clickButton(app, "Insert", { scope: '[data-testid="chat-messages"]' });
        await waitFor(async () => /<p>Summary<\/p>/.test(await editorHtml(app)), 5000, "the reply in the page");
        await waitFor(() => app.execute(`return !!document.activeElement?.closest(".ProseMirror");`), 5000, "the editor to take the focus after the insert");

        // Stop before the first piece: the exchange goes.
        await askInPanel(app, "Second");
        const second = await fake.next();
        second.begin();
        await waitFor(async () => (await chatMessages(app)).length === 4, 5000, "the second question");
        await clickButton(app, "Stop generation");
        await waitFor(async () => (await chatMessages(app)).length === 2, 5000, "the stopped exchange to go");
        await waitFor(() => second.closed, 5000, "the stopped request to be cancelled");

        // Stop after the first piece: the partial reply stays, and nothing later reaches it.
        await askInPanel(app, "Third");
        const third = await fake.next();
        third.begin();
        third.piece("Par");
        await waitForReply(app, "Par");
        await clickButton(app, "Stop generation");
        third.piece("late");
        await sleep(300);
        assert.equal(await lastReply(app), "Par");

        // An error frame after some text: the partial reply is marked failed; Retry sends it again.
        await askInPanel(app, "Fourth");
        const fourth = await fake.next();
        fourth.begin();
        fourth.piece("Partial");
        await waitForReply(app, "Partial");
        fourth.errorFrame("Model overloaded");
        await waitForReply(app, "FAILED Partial");
        await clickButton(app, "Retry");
        const retried = await fake.next();
        const sent = retried.request.messages.slice(1).map((m) => `${m.role}:${m.content}`);
        assert.deepEqual(sent, ["user:Summarize", "assistant:Summary", "user:Third", "assistant:Par", "user:Fourth"]);
        retried.begin();
        retried.piece("Done");
        retried.end();
        await waitForReply(app, "Done");

        // The whole project.
        await clickButton(app, "Whole project");
        await askInPanel(app, "Continuity?");
        const whole = await fake.next();
        assert.match(whole.request.messages[0].content, /Answer the author's requests about their whole project \(every document, in order\) below\./);
        whole.refuse(500, "Quota reached");
        await waitForReply(app, "FAILED Quota reached");

        await pressChord(app, Key.CONTROL, "s");
        await waitForFile(target);
        await waitForSaveState(app, "Saved");

        // A reply taller than the list: once it ends, its action row scrolls into view.
        await askInPanel(app, "Long?");
        const long = await fake.next();
        long.begin();
        long.piece(Array.from({ length: 60 }, (_, i) => `Line ${i + 1}`).join("\n"));
        await waitFor(async () => /Line 60$/.test((await lastReply(app)) ?? ""), 10_000, "the long reply");
        long.end();
        await waitFor(
          () => app.execute(`const area = document.querySelector('[data-testid="chat-messages"]');
            const row = [...area.querySelectorAll('[aria-label="Reply actions"]')].at(-1);
            if (!row || area.scrollHeight <= area.clientHeight) return false;
            const a = area.getBoundingClientRect(), r = row.getBoundingClientRect();
            return r.top >= a.top && r.bottom <= a.bottom + 1;`),
          5000,
          "the finished reply's actions in view",
        );
      });

      await run(home, "ai-chat-reopen", { answers: [target] }, async (app) => {
        await waitForTestId(app, "welcome-view");
        await clickButton(app, "Open File or Project >");
        await waitForTestId(app, "workspace-layout");
        // The failed reply is not kept; its question is.
        const wanted = ["Summarize", "Summary", "Third", "Par", "Fourth", "Done", "Continuity?"];
        await waitFor(async () => (await chatMessages(app).catch(() => [])).length === wanted.length, 10_000, "the restored chat");
        assert.deepEqual(await chatMessages(app), wanted);
      });
    } finally {
      await removeHome(home);
    }
  });

  it("Send while signed out opens the gate and keeps the prompt", async () => {
    const home = makeHome();
    try {
      await run(home, "ai-signed-out", {}, async (app) => {
        await startProject(app, "Document Mode");
        const before = fake.requests.length;
        await askInPanel(app, "Keep me");
        await waitForElement(app, '[role="dialog"][aria-label="Vantor account required"]');
        assert.equal(await app.execute(`return document.querySelector("#ai-chat-input").value;`), "Keep me");
        assert.deepEqual(await chatMessages(app), []);
        assert.equal(fake.requests.length, before);
      });
    } finally {
      await removeHome(home);
    }
  });

  it("generates an idea, a character and the next scene for the open project", async () => {
    const home = makeHome();
    const target = join(home.HOME, "Harbour.qlp");
    writeProjectFile(target, {
      id: "p-harbour",
      name: "Harbour",
      mode: "book",
      pages: [
        { id: "s1", title: "Opening", content: "<p>The tide came in.</p>" },
        { id: "cast", title: "Characters", content: body({ type: "characters", characters: [{ id: "c1", name: "Mara", role: "keeper" }] }) },
      ],
    });
    try {
      await run(home, "ai-generators", { answers: [target], guest: false }, async (app) => {
        await signIn(app);
        await clickButton(app, "Open File or Project >");
        await waitForTestId(app, "workspace-layout");
        await waitFor(async () => /The tide came in/.test((await editorHtml(app)) ?? ""), 10_000, "the opened page");

        await clickButton(app, "Generate Idea");
        const idea = await fake.next();
        assert.equal(
          idea.body,
          body({
            model: "gpt-oss:20b",
            messages: [
              { role: "system", content: `You are an expert writing assistant inside Quillary. ${BOOK_SENTENCE} Respond with a single concise, concrete suggestion (1-2 sentences) for what could happen or be written next. No preamble.\n\nCharacter bible (stay true to these):\n- Mara \u2014 role: keeper` },
              { role: "user", content: "Here is the current passage:\nThe tide came in.\n\nSuggest what comes next." },
            ],
            temperature: 0.9,
            max_tokens: 200,
            stream: true,
          }),
        );
        idea.begin();
        idea.piece("A gull");
        await waitFor(async () => (await textOf(app, "idea-suggestion-text")) === "A gull", 5000, "the first piece of the idea");
        idea.piece(" cries.");
        idea.end();
        await waitFor(async () => (await textOf(app, "idea-suggestion-text")) === "A gull cries.", 5000, "the idea");

        // The context menu's AI entries work on the selection, whatever scope the panel shows.
        await clickButton(app, "Whole project");
        await selectFirstParagraph(app);
        await sleep(200);
        await openContextMenu(app);
        await clickButton(app, "Rewrite with AI", MENU);
        const rewrite = await fake.next();
        assert.equal(
          rewrite.request.messages[0].content,
          `${OPENING}${BOOK_SENTENCE} Answer the author's requests about their document below. Be concrete; no preamble.\n\nCharacter bible \u2014 keep everyone consistent with these profiles (behavior, voice, motivation):\n- Mara \u2014 role: keeper\n\nCurrent selected passage:\nThe tide came in.`,
        );
        assert.match(rewrite.request.messages.at(-1).content, /^Rewrite the selected passage\.\n\n\(Apply this using the "Rewrite" tool: Rewrite the passage to improve clarity/);
        rewrite.begin();
        rewrite.piece("The tide rose.");
        rewrite.end();
        await waitForReply(app, "The tide rose.");
        await openContextMenu(app);
        await clickButton(app, "Act as character", MENU);
        await clickButton(app, "Mara", MENU);
        const actAs = await fake.next();
        assert.equal(
          actAs.request.messages.at(-1).content,
          "Act as Mara. Staying true to their profile, react in Mara's voice: what would they say, think, or do in the selected passage?",
        );
        assert.match(actAs.request.messages[0].content, /Current selected passage:\nThe tide came in\.$/);
        actAs.refuse(503, "Busy");
        await waitForReply(app, "FAILED Busy");

        // The row's actions show while the pointer is over it.
        const castRow = await app.execute(
          `return [...document.querySelectorAll('[role="treeitem"]')].find((e) => e.innerText.trim().startsWith("Characters"));`,
        );
        await app.driver.actions({ async: true }).move({ origin: castRow }).perform();
        await clickButton(app, "Generate character with AI");
        const character = await fake.next();
        assert.equal(
          character.body,
          body({
            model: "gpt-oss:20b",
            messages: [
              { role: "system", content: `${OPENING}${BOOK_SENTENCE} Invent ONE new character that fits this story and is clearly distinct from the existing cast. Reply with ONLY a JSON object, no commentary: {"name":"","role":"","appearance":"","personality":"","voice":"","motivation":"","notes":""}. Each value is 1-2 vivid sentences (name is just the name).` },
              { role: "user", content: "Story so far:\n## Opening\nThe tide came in.\n\nExisting cast (do not duplicate):\n- Mara \u2014 role: keeper" },
            ],
            temperature: 0.9,
            stream: false,
          }),
        );
        character.reply('```json\n{"name":"Ivo","role":"smuggler"}\n```');

        await clickButton(app, "AI Scene");
        const scene = await fake.next();
        assert.equal(
          scene.body,
          body({
            model: "gpt-oss:20b",
            messages: [
              { role: "system", content: `${OPENING}${BOOK_SENTENCE} Write the NEXT scene of this story: 300-600 words of polished prose that advances the plot and stays true to every character. Reply with ONLY a JSON object, no commentary: {"title":"Scene title","prose":"the scene text, paragraphs separated by blank lines"}.` },
              { role: "user", content: `Story so far:\n## Opening\nThe tide came in.\n\nCharacter bible (stay true to these):\n- Mara \u2014 role: keeper\n- Ivo \u2014 role: smuggler` },
            ],
            temperature: 0.85,
            stream: false,
          }),
        );
        scene.reply('{"title":"Storm","prose":"Rain <b>fell</b>.\\n\\nThen quiet."}');
        await waitFor(async () => /Rain &lt;b&gt;fell&lt;\/b&gt;\.<\/p><p>Then quiet\./.test((await editorHtml(app)) ?? ""), 10_000, "the new scene in the editor");

        await pressChord(app, Key.CONTROL, "s");
        const stored = await waitForFile(target, (v) => v.scenes.some((s) => s.title === "Storm"));
        const cast = stored.scenes.find((s) => s.id === "cast");
        assert.deepEqual(JSON.parse(cast.content).characters.map((c) => c.name), ["Mara", "Ivo"]);
      });
    } finally {
      await removeHome(home);
    }
  });

  it("creates a whole project with AI, and a late result never replaces the project opened meanwhile", async () => {
    const home = makeHome();
    try {
      await run(home, "ai-create", { guest: false }, async (app) => {
        await signIn(app);
        const box = await waitForElement(app, 'textarea[aria-label="Describe your project"]');
        await box.sendKeys("  a lighthouse mystery ", Key.ENTER);
        const request = await fake.next();
        assert.equal(request.request.messages[1].content, "Request: a lighthouse mystery");
        assert.match(request.request.messages[0].content, /^You are the project generator inside Quillary, a writing app/);
        assert.equal(request.request.temperature, 0.7);
        assert.equal(request.request.stream, false);
        request.reply(body({
          name: "Lamp",
          mode: "book",
          documents: [
            { title: "Chapter One", kind: "text", content: "# Night\n\nThe **lamp** went out." },
            { title: "Suspects", kind: "sheet", content: "name,alibi\nOwen,none" },
          ],
        }));
        await waitForTestId(app, "workspace-layout");
        await waitFor(async () => /<h1>Night<\/h1><p>The <strong>lamp<\/strong> went out\.<\/p>/.test((await editorHtml(app)) ?? ""), 10_000, "the generated first page");
        assert.match(await textOf(app, "project-tree"), /Chapter One[\s\S]*Suspects/);
        await waitForSaveState(app, "Unsaved");

        // Back to the start screen, a second generation, and another project opened before it answers.
        await clickButton(app, "Menu");
        await clickButton(app, "Close", { scope: '[data-testid="file-menu"]' });
        await clickButton(app, "Don't Save");
        await waitForTestId(app, "welcome-view");
        const again = await waitForElement(app, 'textarea[aria-label="Describe your project"]');
        await again.sendKeys("another one", Key.ENTER);
        const late = await fake.next();
        await startProject(app, "Document Mode");
        late.reply(body({ name: "Late", mode: "essay", documents: [{ title: "Late page", kind: "text", content: "Too late" }] }));
        await sleep(800);
        assert.doesNotMatch(await textOf(app, "project-tree"), /Late page/);
        assert.doesNotMatch((await editorHtml(app)) ?? "", /Too late/);
      });
    } finally {
      await removeHome(home);
    }
  });
});

// A big book project written as a ".qlp" file: `chapters` folders inside "Scenes", `pages` pages in all,
// `words` words spread evenly over them. Used by the big-project benchmark and its end-to-end test.
//
//   node bench/makeBigProject.mjs <file.qlp> [pages] [words]
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { fileURLToPath } from "node:url";

const WORDS = ["harbour", "lantern", "salt", "rope", "tide", "gull", "anchor", "mist", "oar", "keel", "quay", "sail"];

/** A page's HTML: paragraphs of 100 words, the first one starting with the page's label. */
function pageHtml(label, words) {
  const paragraphs = [];
  for (let done = 0, p = 0; done < words; p++) {
    const count = Math.min(100, words - done);
    const text = Array.from({ length: count }, (_, i) => WORDS[(p * 7 + i) % WORDS.length]);
    if (p === 0) text.splice(0, Math.min(2, count), ...label.split(" ").slice(0, Math.min(2, count)));
    paragraphs.push(`<p>${text.join(" ")}</p>`);
    done += count;
  }
  return paragraphs.join("");
}

/** The stored project: its manifest tree and one scene per page. Page ids are "page-<n>", n from 1. */
export function bigProject({ pages = 1000, words = 1_000_000, chapters = 10 } = {}) {
  const perPage = Math.floor(words / pages);
  const perChapter = Math.ceil(pages / chapters);
  const scenes = [];
  const chapterNodes = [];
  for (let c = 0; c * perChapter < pages; c++) {
    const children = [];
    for (let n = c * perChapter + 1; n <= Math.min(pages, (c + 1) * perChapter); n++) {
      const id = `page-${n}`;
      const label = `Scene ${n}`;
      const count = perPage + (n === pages ? words - perPage * pages : 0);
      children.push({ id, label, icon: "FileText", depth: 3 });
      scenes.push({ id, title: label, content: pageHtml(label, count), notes: "", wordCount: count });
    }
    chapterNodes.push({ id: `chapter-${c + 1}`, label: `Chapter ${c + 1}`, icon: "BookMarked", depth: 2, expandable: true, children });
  }
  const tree = [
    { id: "ideas", label: "Ideas", icon: "Lightbulb", depth: 1 },
    { id: "scenes", label: "Scenes", icon: "Film", depth: 1, expandable: true, children: chapterNodes },
  ];
  scenes.push({ id: "ideas", title: "Ideas", content: "<p>Notes for the book.</p>", notes: "", wordCount: 4 });
  const manifest = {
    id: "big-book",
    name: "Big Book",
    mode: "book",
    createdAt: "2026-12-01",
    lastModified: "2026-12-01T10:00:00.000Z",
    lastOpenSceneId: "page-1",
    tree,
  };
  return { format: "qlp", version: 1, manifest, scenes };
}

export function writeBigProject(path, options) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, JSON.stringify(bigProject(options)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [path, pages, words] = process.argv.slice(2);
  if (!path) {
    console.error("usage: node bench/makeBigProject.mjs <file.qlp> [pages] [words]");
    process.exit(2);
  }
  writeBigProject(path, { pages: Number(pages ?? 1000), words: Number(words ?? 1_000_000) });
}

// The long book the save benchmarks write: `pages` pages of `wordsPerPage` words in paragraphs of 100,
// each page's first word "Marker<id>" so its text can be told when it is shown.

const VOCABULARY = ["harbour", "lantern", "quiet", "river", "stone", "morning", "letter", "window", "salt", "garden", "a", "the", "of"];

/** The page ids ("page-0001" on) and one stored scene record per page. */
export function longBookPages(pages, wordsPerPage) {
  const ids = Array.from({ length: pages }, (_, i) => `page-${String(i + 1).padStart(4, "0")}`);
  const scenes = ids.map((id, p) => {
    const paragraphs = [];
    for (let w = 0; w < wordsPerPage; w += 100) {
      const words = Array.from({ length: Math.min(100, wordsPerPage - w) }, (_, i) => VOCABULARY[(p * 7 + w + i * 3) % VOCABULARY.length]);
      if (w === 0) words[0] = `Marker${id}`;
      paragraphs.push(`<p>${words.join(" ")}</p>`);
    }
    return { id, title: `Page ${p + 1}`, content: paragraphs.join(""), notes: "", wordCount: wordsPerPage };
  });
  return { ids, scenes };
}

/** The manifest of a book of the pages `ids`, one level deep, the first page open. */
export function longBookManifest(id, name, ids) {
  return {
    id,
    name,
    mode: "book",
    createdAt: "2026-01-01",
    lastModified: "2026-01-01T00:00:00.000Z",
    lastOpenSceneId: ids[0],
    tree: ids.map((pageId, p) => ({ id: pageId, label: `Page ${p + 1}`, icon: "FileText", depth: 1 })),
    metadata: { wordTarget: "50000" },
  };
}

import { bench, describe } from "vitest";
import { buildHydratedProject } from "../ui/projects/hydrateProject";
import { parseProjectFile } from "../ui/projects/storage/projectFormat";

// Reading a project file (parse, check, build the stores' view) beside `JSON.parse` of the same
// text. Integer-like member names ("7", "2024") make the reader take its order-keeping path, since
// a JavaScript object would list them first; each shape is about 1 MB.

const SAVED = "2026-01-01T00:00:00.000Z";

function projectText(manifest: Record<string, unknown>, scenes: unknown[]): string {
  return JSON.stringify({ format: "qlp", version: 1, manifest: { id: "p", name: "Bench", mode: "book", lastModified: SAVED, ...manifest }, scenes }, null, 2);
}

const page = (id: string) => ({ id, label: `Page ${id}`, icon: "FileText", depth: 1 });
const scene = (id: string) => ({ id, title: `Page ${id}`, content: "<p>a few words here</p>", notes: "", wordCount: 4 });

/** 80,000 metadata keys, all integer-like, written in no numeric order. */
function manyIntegerNames(): string {
  const keys = Array.from({ length: 80_000 }, (_, i) => String(((i * 7919) % 80_000) + 1));
  const metadata = `{${keys.map((k) => `"${k}": "x"`).join(", ")}}`;
  return projectText({ tree: [], metadata: "@M" }, []).replace('"@M"', metadata);
}

/** A chain of pages 255 levels deep with integer-like ids, and many pages beside it. */
function deepTree(): string {
  let node: Record<string, unknown> = page("255");
  for (let d = 254; d >= 1; d--) node = { ...page(String(d)), depth: d, expandable: true, children: [node] };
  const wide = Array.from({ length: 1_000 }, (_, i) => page(String(1000 + i)));
  const ids = [...Array.from({ length: 255 }, (_, i) => String(i + 1)), ...wide.map((p) => p.id)];
  return projectText({ tree: [node, ...wide], metadata: { "1": "a", "2": "b" } }, ids.map(scene));
}

/** 4,000 pages, the file listing 4,000 records of deleted pages first and no selection. */
function staleRecords(): string {
  const tree = Array.from({ length: 4_000 }, (_, i) => page(String(i + 1)));
  const gone = Array.from({ length: 4_000 }, (_, i) => scene(String(100_000 + i)));
  return projectText({ tree, metadata: { "2026": "year" } }, [...gone, ...tree.map((p) => scene(p.id))]);
}

const SHAPES: [string, string][] = [
  ["80,000 integer-like metadata names", manyIntegerNames()],
  ["a tree 255 levels deep and 1,000 pages, integer-like ids", deepTree()],
  ["4,000 pages after 4,000 records of deleted pages", staleRecords()],
];

for (const [name, text] of SHAPES) {
  describe(`${name} (${(text.length / 1e6).toFixed(2)} MB)`, () => {
    bench("read: parse, check and build the open project", () => {
      buildHydratedProject(parseProjectFile(text), "/bench.qlp");
    });
    bench("reference: JSON.parse of the same text", () => {
      JSON.parse(text);
    });
  });
}

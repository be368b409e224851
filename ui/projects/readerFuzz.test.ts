// A bounded fuzz of the project reader: a few thousand mutations of a real project file. Every
// input either opens or fails with an Error that names the problem (never a stack overflow or a
// crash of another kind), and whatever opens is written and read back to the same project.
import { describe, expect, it } from "vitest";
import { MAX_TREE_DEPTH, type TreeNode } from "../common/model";
import essayQlp from "./fixtures/essay.qlp?raw";
import { buildHydratedProject } from "./hydrateProject";
import { parseProjectFile, serializeProjectFile } from "./storage/projectFormat";

/** A small seeded generator, so a failure can be replayed. */
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const PIECES = ['"__proto__"', '"constructor"', '"10"', "[]", "{}", "null", "true", "-1e309", '"\\u0000"', '"é"', "[[[[[[[[", "]]]]", '{"children":[', "0"];

function mutate(text: string, next: () => number): string {
  const at = Math.floor(next() * text.length);
  switch (Math.floor(next() * 5)) {
    case 0:
      return text.slice(0, at);
    case 1:
      return text.slice(0, at) + text.slice(at + 1 + Math.floor(next() * 20));
    case 2:
      return text.slice(0, at) + PIECES[Math.floor(next() * PIECES.length)] + text.slice(at);
    case 3: {
      // Swap one value for another piece: wrong JSON types where the reader expects others.
      const colon = text.indexOf(":", at);
      if (colon === -1) return text;
      const end = text.indexOf("\n", colon);
      return text.slice(0, colon + 1) + " " + PIECES[Math.floor(next() * PIECES.length)] + (end === -1 ? "" : "," + text.slice(end));
    }
    default: {
      // A deep chain of children spliced into the tree.
      const depth = Math.floor(next() * 2 * MAX_TREE_DEPTH);
      const chain = '{"id":"d","children":['.repeat(depth) + "]}".repeat(depth);
      return text.replace('"tree": [', `"tree": [${chain},`);
    }
  }
}

function deepest(tree: readonly TreeNode[]): number {
  let max = 0;
  const stack = tree.map((n) => n);
  while (stack.length) {
    const n = stack.pop()!;
    max = Math.max(max, n.depth);
    stack.push(...(n.children ?? []));
  }
  return max;
}

describe("the project reader under mutated input", () => {
  it("opens or refuses with a message, and what opens round-trips", () => {
    const next = random(20261226);
    let opened = 0;
    for (let i = 0; i < 3000; i++) {
      let text = essayQlp;
      const rounds = 1 + Math.floor(next() * 3);
      for (let r = 0; r < rounds; r++) text = mutate(text, next);
      let loaded;
      try {
        loaded = parseProjectFile(text);
      } catch (error) {
        expect(error, `input ${i}`).toBeInstanceOf(Error);
        expect((error as Error).name, `input ${i}`).not.toBe("RangeError");
        expect((error as Error).message, `input ${i}`).not.toBe("");
        continue;
      }
      opened++;
      expect(deepest(loaded.manifest.tree)).toBeLessThanOrEqual(MAX_TREE_DEPTH);
      // Written and read back, it is written the same again (the writer's form is a fixed point).
      const written = serializeProjectFile(loaded.manifest, loaded.scenes);
      const again = parseProjectFile(written);
      expect(serializeProjectFile(again.manifest, again.scenes), `input ${i}`).toBe(written);
      if (loaded.manifest.lastModified) expect(() => buildHydratedProject(loaded, "/p.qlp")).not.toThrow();
    }
    // Both outcomes occur: the mutations are neither all fatal nor all harmless.
    expect(opened).toBeGreaterThan(100);
    expect(opened).toBeLessThan(2900);
  });
});

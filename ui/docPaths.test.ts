// Every path under ui/, src/, context/ or tests/ that README.md or a doc of docs/ names must exist:
// a doc that names a moved or removed file fails here with the doc and the path.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const REPO = resolve(__dirname, "..");

/**
 * The repository paths a Markdown text names: words beginning with ui/, src/, context/ or tests/.
 * Patterns (with "*", "…", "<" or "(") name no one file and are left out; trailing punctuation
 * and a ":line" suffix are not part of the path.
 */
function namedPaths(text: string): string[] {
  const out = new Set<string>();
  for (const match of text.matchAll(/(?<![\w./@-])((?:ui|src|context|tests)\/[^\s`"'),;\]]*)/g)) {
    let path = match[1];
    if (/[*…<>(]/.test(path)) continue;
    path = path.replace(/[.:]+$/, "").replace(/:\d+$/, "");
    out.add(path);
  }
  return [...out];
}

function docs(): string[] {
  const dir = join(REPO, "docs");
  return ["README.md", ...readdirSync(dir).filter((name) => name.endsWith(".md")).map((name) => `docs/${name}`)];
}

describe("paths named in the docs", () => {
  it("are read from words, leaving patterns and punctuation out", () => {
    const text = [
      "`ui/projects/openProject.ts` opens; see ui/layering.ts. Tests: `ui/**/*.test.ts(x)` and",
      "`tests/services/…`, the folder `ui/testing/`, (`src/lib/run.cpp`), https://x.invalid/ui/a.ts,",
      "a/ui/b.ts and `tests/e2e/<name>.test.mjs` are none; context/app_context.h:40.",
    ].join("\n");
    expect(namedPaths(text)).toEqual(["ui/projects/openProject.ts", "ui/layering.ts", "ui/testing/", "src/lib/run.cpp", "context/app_context.h"]);
  });

  it.each(docs())("%s names only paths that exist", (doc) => {
    const missing = namedPaths(readFileSync(join(REPO, doc), "utf8")).filter((path) => !existsSync(join(REPO, path)));
    expect(missing.map((path) => `${doc} names ${path}, which does not exist`)).toEqual([]);
  });
});

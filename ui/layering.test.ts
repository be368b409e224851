import { readdirSync, readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { describe, expect, it } from "vitest";
import { findLayerViolations, importSpecifiers, type SourceFile } from "./layering";

const UI_ROOT = __dirname;

function sourceFiles(dir: string, out: SourceFile[] = []): SourceFile[] {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) sourceFiles(full, out);
    else if (/\.(ts|tsx)$/.test(entry.name)) {
      out.push({ path: relative(UI_ROOT, full).split(sep).join("/"), text: readFileSync(full, "utf8") });
    }
  }
  return out;
}

describe("import specifiers", () => {
  it("finds static, re-exported, side-effect and dynamic imports, not commented ones", () => {
    const text = [
      'import { a } from "../host";',
      'import type { B } from "./b";',
      'export { c } from "../common/c";',
      'import "./styles.css";',
      'const d = await import("../export/importers");',
      'const e = () => import(\n  "../ai/aiStore"\n);',
      '// import { x } from "../shell/x";',
      '/* const y = import("../shell/y"); */',
      'const url = "https://example.invalid"; // import("../shell/z")',
    ].join("\n");
    expect(importSpecifiers(text)).toEqual(["../host", "./b", "../common/c", "./styles.css", "../export/importers", "../ai/aiStore"]);
  });
});

describe("layer check", () => {
  const file = (path: string, ...specifiers: string[]) => ({ path, text: specifiers.map((s) => `import "${s}";`).join("\n") });
  it.each([
    ["projects/a.ts", "../shell/uiStore", false],
    ["projects/a.ts", "../editor/editorStore", false],
    ["common/a.ts", "../projects/x", false],
    ["sheets/a.ts", "../story/characters", false],
    ["projects/a.ts", "../export/importers", false],
    ["projects/a.ts", "../testing/fakeHost", false],
    ["projects/a.ts", "../host", true],
    ["projects/a.ts", "../common/ids", true],
    ["projects/a.ts", "./model", true],
    ["shell/a.ts", "../projects/openAnyPath", true],
    ["export/a.ts", "../projects/openProject", true],
    ["main.tsx", "./shell/App", true],
    ["projects/a.ts", "../../assets/logo.png", true],
    ["testing/a.ts", "../shell/App", true],
    ["projects/a.test.ts", "../shell/App", true],
    ["projects/storage/a.ts", "../projectStore", false],
    ["projects/storage/a.ts", "../../common/ids", true],
    ["projects/a.ts", "./storage/projectFile", true],
    ["projects/a.ts", "./binder/binderRules", false],
    ["projects/binder/a.ts", "../start/welcomeActions", false],
    ["projects/start/a.ts", "../binder/binderRules", true],
    ["projects/start/a.ts", "../projectStore", true],
    ["projects/start/a.ts", "../../settings/settingsStore", false],
    ["settings/a.ts", "../projects/start/WelcomeView", true],
  ])("%s importing %s is allowed: %s", (path, specifier, allowed) => {
    expect(findLayerViolations([file(path, specifier)]).length === 0).toBe(allowed);
  });

  it("refuses a folder that has no place in the order", () => {
    expect(findLayerViolations([file("plugins/a.ts", "../host")])).toHaveLength(1);
  });

  it("holds for the whole interface", () => {
    const files = sourceFiles(UI_ROOT);
    expect(files.length).toBeGreaterThan(100);
    expect(findLayerViolations(files)).toEqual([]);
  });
});

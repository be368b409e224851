// The folders of the interface and the order in which they may import one another: a folder
// imports only from folders below it. `testing/` holds test doubles and may import anything;
// test files are exempt; files directly in ui/ (the bootstrap) sit on top.

/** Bottom to top. */
export const LAYERS: readonly string[] = [
  "host",
  "common",
  "sheets",
  "story",
  "projects/storage",
  "projects",
  "projects/binder",
  "projects/start",
  "settings",
  "editor",
  "export",
  "ai",
  "shell",
];

export interface SourceFile {
  /** Path relative to ui/, with "/" separators. */
  path: string;
  text: string;
}

export interface LayerViolation {
  from: string;
  specifier: string;
  reason: string;
}

// Static imports and re-exports (`import … from "x"`, `export … from "x"`, `import "x"`) and
// dynamic imports (`import("x")`). Comments are blanked first so that examples in them do not count.
const IMPORT_PATTERN = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+)["']([^"']+)["']/g;

function withoutComments(text: string): string {
  return text.replace(/\/\*[\s\S]*?\*\//g, " ").replace(/(^|[^:"'\\])\/\/.*$/gm, "$1");
}

export function importSpecifiers(text: string): string[] {
  const out: string[] = [];
  for (const match of withoutComments(text).matchAll(IMPORT_PATTERN)) out.push(match[1]);
  return out;
}

function isTestFile(path: string): boolean {
  return /\.test\.[cm]?[jt]sx?$/.test(path);
}

/**
 * The layer a ui/-relative path lies in: the longest layer folder that holds it ("projects/binder"
 * before "projects"), else its first folder; "" for files directly in ui/.
 */
function folderOf(path: string): string {
  let best = "";
  for (const layer of LAYERS) {
    if (path.startsWith(`${layer}/`) && layer.length > best.length) best = layer;
  }
  if (best) return best;
  const slash = path.indexOf("/");
  return slash === -1 ? "" : path.slice(0, slash);
}

/** Resolves a relative specifier against the importing file; null when it leaves ui/. */
function resolveRelative(from: string, specifier: string): string | null {
  const parts = from.split("/");
  parts.pop();
  for (const piece of specifier.split("/")) {
    if (piece === "." || piece === "") continue;
    if (piece === "..") {
      if (parts.length === 0) return null;
      parts.pop();
    } else parts.push(piece);
  }
  return parts.join("/");
}

function rankOf(folder: string): number {
  if (folder === "") return LAYERS.length;
  return LAYERS.indexOf(folder);
}

/** Every import of a non-test file that reaches a folder above its own, or into testing/. */
export function findLayerViolations(files: readonly SourceFile[]): LayerViolation[] {
  const violations: LayerViolation[] = [];
  for (const file of files) {
    if (isTestFile(file.path)) continue;
    const from = folderOf(file.path);
    if (from === "testing") continue;
    const fromRank = rankOf(from);
    if (fromRank === -1) {
      violations.push({ from: file.path, specifier: "", reason: `folder "${from}" has no place in the layer order` });
      continue;
    }
    for (const specifier of importSpecifiers(file.text)) {
      if (!specifier.startsWith(".")) continue;
      const target = resolveRelative(file.path, specifier);
      if (target === null) continue;
      const first = target.split("/")[0];
      const to = target.includes("/") ? folderOf(target) : LAYERS.includes(first) || first === "testing" ? first : "";
      if (to === from) continue;
      if (to === "testing") {
        violations.push({ from: file.path, specifier, reason: "only tests may use the test doubles" });
        continue;
      }
      const toRank = rankOf(to);
      if (toRank === -1) {
        // Files beside ui/ (assets, generated files) are no layer of the interface.
        if (to === "") continue;
        violations.push({ from: file.path, specifier, reason: `folder "${to}" has no place in the layer order` });
      } else if (toRank > fromRank) {
        violations.push({ from: file.path, specifier, reason: `${from || "ui"} may not import ${to}, which lies above it` });
      }
    }
  }
  return violations;
}

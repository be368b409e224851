// The one rule for project file paths: a path whose lower-case form ends in ".qlp" is a project
// file; every other path is taken for a project folder.

/** The project file's extension, without the dot. */
export const QLP_EXTENSION = "qlp";

export function isQlpPath(path: string): boolean {
  return path.toLowerCase().endsWith(`.${QLP_EXTENSION}`);
}

/** The last segment of a path (split at "/" and "\") without a final ".qlp" in any case; null when that leaves nothing. */
export function nameFromPath(path: string): string | null {
  const segment = path.split(/[\\/]/).pop() ?? "";
  const name = isQlpPath(segment) ? segment.slice(0, -(QLP_EXTENSION.length + 1)) : segment;
  return name === "" ? null : name;
}

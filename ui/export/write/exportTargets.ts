// Export targets that would destroy the open project: its file or folder, its backups, its
// manifest, and any project file. The save dialog's answer is checked before anything is written.

function normalise(path: string): string {
  const parts: string[] = [];
  const absolute = path.startsWith("/") || path.startsWith("\\");
  for (const part of path.replaceAll("\\", "/").split("/")) {
    if (part === "" || part === ".") continue;
    if (part === "..") parts.pop();
    else parts.push(part);
  }
  return (absolute ? "/" : "") + parts.join("/");
}

function isInside(path: string, folder: string): boolean {
  return path === folder || path.startsWith(folder.endsWith("/") ? folder : `${folder}/`);
}

export const REFUSED_TARGET_MESSAGE = "This file belongs to a project and cannot be overwritten by an export. Choose another name or folder.";

/** True when writing the export to `target` could overwrite a project or its backups. */
export function isRefusedExportTarget(target: string, projectPath?: string): boolean {
  const path = normalise(target);
  if (/\.qlp$/i.test(path)) return true;
  if (projectPath === undefined || projectPath === "") return false;
  const project = normalise(projectPath);
  if (path === project) return true;
  if (isInside(path, `${project}.backups`)) return true; // backups of a project file
  if (isInside(path, `${project}/_backups`)) return true; // backups of a project folder
  const inFolder = path.startsWith(`${project}/`) ? path.slice(project.length + 1) : null;
  if (inFolder === "project.json" || (inFolder !== null && /^scene_[^/]*\.json$/.test(inFolder))) return true; // a project folder's own files
  return false;
}

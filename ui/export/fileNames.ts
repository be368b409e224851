// File names: the extension and base name of a path, and a safe name for the save dialog to propose.

function lastComponent(path: string): string {
  const slash = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return path.slice(slash + 1);
}

/** The lower-case text after the last "." of the path's last component; "" when it has none or the dot leads. */
export function fileExtension(path: string): string {
  const name = lastComponent(path);
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : "";
}

/** The last component without its extension; the whole component when the only dot leads it. */
export function fileBaseName(path: string): string {
  const name = lastComponent(path);
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

const RESERVED_DEVICE_NAMES = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])$/i;

/**
 * A file name (without extension) made from a title: characters no file system takes become "_",
 * control characters go, trailing dots and spaces go, and a reserved device name gets a "_".
 */
export function sanitizeFileName(title: string): string {
  let name = title
    .trim()
    .replace(/[<>:"/\\|?*]/g, "_")
    .replace(/[\u0000-\u001F\u007F]/g, "")
    .replace(/[. ]+$/, "");
  if (RESERVED_DEVICE_NAMES.test(name.split(".")[0]!.trim())) name = `${name}_`;
  return name === "" ? "document" : name;
}

// File names: the extension and base name of a path, and a safe name for the save dialog to propose.
export { fileBaseName, fileExtension } from "../projects/openAnyPath";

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

// One entry of a ZIP archive (DOCX, ODS) as text, read within the import limits.
import { readFile } from "../../host";
import { IMPORT_LIMITS, checkFileSize, checkZipDeclaredSizes, entryTooLarge, type ImportLimits } from "./limits";

type JSZipEntry = import("jszip").JSZipObject;

/** The library's chunked reader of one entry (public in the library, missing from its types). */
interface EntryStream {
  on(event: "data", listener: (chunk: Uint8Array) => void): EntryStream;
  on(event: "error", listener: (error: Error) => void): EntryStream;
  on(event: "end", listener: () => void): EntryStream;
  pause(): void;
  resume(): void;
}

/** Inflates the entry chunk by chunk and stops as soon as it grows past the limit, whatever it declared. */
function inflateBounded(entry: JSZipEntry, limit: number): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const chunks: Uint8Array[] = [];
    let size = 0;
    let stopped = false;
    const stream = (entry as unknown as { internalStream(type: "uint8array"): EntryStream }).internalStream("uint8array");
    stream.on("data", (chunk: Uint8Array) => {
      if (stopped) return;
      size += chunk.length;
      if (size > limit) {
        stopped = true;
        stream.pause();
        reject(entryTooLarge(entry.name, limit));
        return;
      }
      chunks.push(chunk);
    });
    stream.on("error", (error: Error) => {
      if (!stopped) reject(error);
      stopped = true;
    });
    stream.on("end", () => {
      if (stopped) return;
      const bytes = new Uint8Array(size);
      let at = 0;
      for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
      }
      resolve(bytes);
    });
    stream.resume();
  });
}

/** The archive's bytes opened with the ZIP library after the size checks. */
export async function openZip(bytes: Uint8Array, limits: ImportLimits = IMPORT_LIMITS) {
  checkFileSize(bytes, limits);
  checkZipDeclaredSizes(bytes, limits);
  const { default: JSZip } = await import("jszip");
  return JSZip.loadAsync(bytes);
}

/** The entry's text (UTF-8) from archive bytes; "Invalid file: missing <name>" when it is absent. */
export async function zipEntryText(bytes: Uint8Array, name: string, limits: ImportLimits = IMPORT_LIMITS): Promise<string> {
  const zip = await openZip(bytes, limits);
  const entry = Object.hasOwn(zip.files, name) ? zip.files[name] : undefined;
  if (!entry || entry.dir) throw new Error(`Invalid file: missing ${name}`);
  const data = await inflateBounded(entry, limits.maxEntryBytes);
  return new TextDecoder("utf-8").decode(data);
}

export async function readZipEntry(path: string, name: string, limits: ImportLimits = IMPORT_LIMITS): Promise<string> {
  return zipEntryText(await readFile(path), name, limits);
}

// Workbooks to sheets, one per worksheet: the file is read here and parsed by the workbook worker,
// so a large workbook never stops the window. Where no worker can be made (the tests' document),
// the same parse runs here.
import { readFile } from "../../host";
import { IMPORT_LIMITS, checkWorkbookSize, type ImportLimits } from "./limits";
import { parseWorkbookBytes, type WorkbookSheet } from "./workbookParse";
import type { WorkbookReply, WorkbookRequest } from "./workbookWorker";

export type { WorkbookSheet } from "./workbookParse";

type WorkerFactory = () => Worker;

const defaultFactory: WorkerFactory | null =
  typeof Worker === "undefined" ? null : () => new Worker(new URL("./workbookWorker.ts", import.meta.url), { type: "module" });

let makeWorker: WorkerFactory | null = defaultFactory;

/** Puts another worker in place (the tests' stand-in), or none for the parse on this thread. */
export function setWorkbookWorkerFactory(factory: WorkerFactory | null | "default"): void {
  makeWorker = factory === "default" ? defaultFactory : factory;
}

function parseInWorker(factory: WorkerFactory, bytes: Uint8Array, limits: ImportLimits): Promise<WorkbookSheet[]> {
  return new Promise((resolve, reject) => {
    const worker = factory();
    worker.onmessage = (event: MessageEvent<WorkbookReply>) => {
      worker.terminate();
      const reply = event.data;
      if ("error" in reply) reject(new Error(reply.error));
      else resolve(reply.sheets);
    };
    worker.onerror = (event: ErrorEvent) => {
      event.preventDefault();
      worker.terminate();
      reject(new Error(event.message || "The workbook could not be read"));
    };
    // The bytes are handed over, not copied, when they fill their buffer.
    const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength && bytes.buffer instanceof ArrayBuffer;
    const request: WorkbookRequest = { bytes: whole ? bytes : bytes.slice(), limits };
    worker.postMessage(request, [request.bytes.buffer as ArrayBuffer]);
  });
}

export async function workbookToSheets(path: string, limits: ImportLimits = IMPORT_LIMITS): Promise<WorkbookSheet[]> {
  const bytes = await readFile(path);
  // Refused before a worker starts, so an oversized file costs nothing more.
  checkWorkbookSize(bytes, limits);
  return makeWorker ? parseInWorker(makeWorker, bytes, limits) : parseWorkbookBytes(bytes, limits);
}

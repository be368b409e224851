// The workbook worker: parses the workbook bytes it is sent, away from the window's thread, and
// answers with the sheets or the failure's message. One workbook per worker.
import { IMPORT_LIMITS, type ImportLimits } from "./limits";
import { parseWorkbookBytes, type WorkbookSheet } from "./workbookParse";

export interface WorkbookRequest {
  bytes: Uint8Array;
  limits?: ImportLimits;
}

export type WorkbookReply = { sheets: WorkbookSheet[] } | { error: string };

export async function answerWorkbookRequest({ bytes, limits }: WorkbookRequest): Promise<WorkbookReply> {
  try {
    return { sheets: await parseWorkbookBytes(bytes, limits ?? IMPORT_LIMITS) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

interface WorkerScope {
  onmessage: ((event: MessageEvent<WorkbookRequest>) => void) | null;
  postMessage(message: WorkbookReply): void;
}

// Only inside a worker: there `self` has no window.
const scope = globalThis as unknown as WorkerScope & { window?: unknown };
if (typeof scope.window === "undefined" && typeof (globalThis as { importScripts?: unknown }).importScripts === "function") {
  scope.onmessage = (event) => {
    void answerWorkbookRequest(event.data).then((reply) => scope.postMessage(reply));
  };
}

// An in-memory host for the importer and exporter tests: files as text or bytes, scripted save
// dialog answers, and the message boxes shown.
import { vi } from "vitest";

export const exportHost = {
  files: new Map<string, string | Uint8Array>(),
  saveAnswers: [] as (string | null)[],
  saveRequests: [] as { defaultPath?: string; filters?: { name: string; extensions: string[] }[] }[],
  messages: [] as { text: string; title?: string; kind?: string }[],
  reset() {
    this.files = new Map();
    this.saveAnswers = [];
    this.saveRequests = [];
    this.messages = [];
  },
};

function missing(path: string): string {
  return `failed to open file at path: ${path}: No such file or directory`;
}

/** The module the tests put in place of the host's services. */
export const exportHostModule = {
  readFile: vi.fn(async (path: string) => {
    const file = exportHost.files.get(path);
    if (file === undefined) throw missing(path);
    return typeof file === "string" ? new TextEncoder().encode(file) : file;
  }),
  readTextFile: vi.fn(async (path: string) => {
    const file = exportHost.files.get(path);
    if (file === undefined) throw missing(path);
    const text = typeof file === "string" ? file : new TextDecoder().decode(file);
    return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  }),
  writeFile: vi.fn(async (path: string, bytes: Uint8Array) => void exportHost.files.set(path, bytes)),
  writeTextFile: vi.fn(async (path: string, text: string) => void exportHost.files.set(path, text)),
  saveDialog: vi.fn(async (options: { defaultPath?: string; filters?: { name: string; extensions: string[] }[] }) => {
    exportHost.saveRequests.push(options);
    return exportHost.saveAnswers.shift() ?? null;
  }),
  message: vi.fn(async (text: string, options: { title?: string; kind?: string } = {}) => {
    exportHost.messages.push({ text, ...options });
  }),
};

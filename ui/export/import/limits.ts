// Bounds on what an import may cost, so a hostile or broken file fails with a message instead of
// freezing the window or exhausting memory.

export interface ImportLimits {
  /** Largest file read, in bytes. */
  maxFileBytes: number;
  /** Largest inflated archive entry, in bytes (also the cap on what a lying entry may inflate to). */
  maxEntryBytes: number;
  /** Largest sum of the declared sizes of an archive's entries, in bytes. */
  maxArchiveBytes: number;
  /** Most cells one imported sheet may hold. */
  maxSheetCells: number;
}

export const IMPORT_LIMITS: ImportLimits = {
  maxFileBytes: 100 * 1024 * 1024,
  maxEntryBytes: 256 * 1024 * 1024,
  maxArchiveBytes: 1024 * 1024 * 1024,
  maxSheetCells: 2_000_000,
};

const MB = 1024 * 1024;

export function fileTooLarge(limit: number): Error {
  return new Error(`The file is too large to import (more than ${Math.round(limit / MB)} MB)`);
}

export function entryTooLarge(name: string, limit: number): Error {
  return new Error(`The file is too large to import: ${name} unpacks to more than ${Math.round(limit / MB)} MB`);
}

export function sheetTooLarge(limit: number): Error {
  return new Error(`The spreadsheet is too large to import (more than ${limit.toLocaleString("en-US")} cells)`);
}

export function checkFileSize(bytes: Uint8Array, limits: ImportLimits): void {
  if (bytes.length > limits.maxFileBytes) throw fileTooLarge(limits.maxFileBytes);
}

/**
 * Reads the declared sizes from a ZIP archive's central directory and fails when one entry or the
 * sum is above the limits. Bytes that are not a ZIP archive pass: their own reader reports them.
 */
export function checkZipDeclaredSizes(bytes: Uint8Array, limits: ImportLimits): void {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const lowest = Math.max(0, bytes.length - 22 - 0xffff);
  let end = -1;
  for (let i = bytes.length - 22; i >= lowest; i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end === -1) return;
  const count = view.getUint16(end + 10, true);
  let offset = view.getUint32(end + 16, true);
  let total = 0;
  for (let entry = 0; entry < count; entry++) {
    if (offset + 46 > bytes.length || view.getUint32(offset, true) !== 0x02014b50) return;
    const size = view.getUint32(offset + 24, true);
    const nameLength = view.getUint16(offset + 28, true);
    const name = new TextDecoder().decode(bytes.subarray(offset + 46, offset + 46 + nameLength));
    // 0xFFFFFFFF marks a ZIP64 size: far above any limit here.
    if (size > limits.maxEntryBytes) throw entryTooLarge(name, limits.maxEntryBytes);
    total += size;
    if (total > limits.maxArchiveBytes) throw entryTooLarge("the archive", limits.maxArchiveBytes);
    offset += 46 + nameLength + view.getUint16(offset + 30, true) + view.getUint16(offset + 32, true);
  }
}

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
  /**
   * Most bytes the workbook library may parse: for a ZIP workbook the sum of the declared sizes
   * of its parts other than pictures and embedded objects, for any other workbook the file. The
   * library holds several copies of what it parses, and the sheet page holds every cell it
   * yields, so this bounds the memory of the whole import (8 MB is about 280,000 number cells).
   */
  maxWorkbookPartsBytes: number;
  /** Largest sum of the declared sizes of a ZIP workbook's entries, pictures included, in bytes. */
  maxWorkbookBytes: number;
}

export const IMPORT_LIMITS: ImportLimits = {
  maxFileBytes: 100 * 1024 * 1024,
  maxEntryBytes: 256 * 1024 * 1024,
  maxArchiveBytes: 1024 * 1024 * 1024,
  maxSheetCells: 2_000_000,
  maxWorkbookPartsBytes: 8 * 1024 * 1024,
  maxWorkbookBytes: 160 * 1024 * 1024,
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

export interface ZipEntrySize {
  name: string;
  size: number;
}

/**
 * Reads the declared sizes from a ZIP archive's central directory and fails when one entry or the
 * sum is above the limits. Bytes that are not a ZIP archive pass: their own reader reports them.
 * Returns the entries' names and declared sizes.
 */
export function checkZipDeclaredSizes(bytes: Uint8Array, limits: ImportLimits): ZipEntrySize[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const lowest = Math.max(0, bytes.length - 22 - 0xffff);
  let end = -1;
  for (let i = bytes.length - 22; i >= lowest; i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end === -1) return [];
  const count = view.getUint16(end + 10, true);
  let offset = view.getUint32(end + 16, true);
  let total = 0;
  const entries: ZipEntrySize[] = [];
  for (let entry = 0; entry < count; entry++) {
    if (offset + 46 > bytes.length || view.getUint32(offset, true) !== 0x02014b50) return entries;
    const size = view.getUint32(offset + 24, true);
    const nameLength = view.getUint16(offset + 28, true);
    const name = new TextDecoder().decode(bytes.subarray(offset + 46, offset + 46 + nameLength));
    // 0xFFFFFFFF marks a ZIP64 size: far above any limit here.
    if (size > limits.maxEntryBytes) throw entryTooLarge(name, limits.maxEntryBytes);
    total += size;
    if (total > limits.maxArchiveBytes) throw entryTooLarge("the archive", limits.maxArchiveBytes);
    entries.push({ name, size });
    offset += 46 + nameLength + view.getUint16(offset + 30, true) + view.getUint16(offset + 32, true);
  }
  return entries;
}

// Pictures and embedded files are only copied by the workbook library, never parsed.
const WORKBOOK_MEDIA = /^xl\/(media|embeddings)\//i;

/**
 * Fails before the workbook library sees the bytes when what it would parse is above the
 * workbook limits: the declared sizes of a ZIP workbook's parts, or the size of any other file.
 */
export function checkWorkbookSize(bytes: Uint8Array, limits: ImportLimits): void {
  checkFileSize(bytes, limits);
  const isZip = bytes[0] === 0x50 && bytes[1] === 0x4b;
  if (!isZip) {
    if (bytes.length > limits.maxWorkbookPartsBytes) throw fileTooLarge(limits.maxWorkbookPartsBytes);
    return;
  }
  let parts = 0;
  let all = 0;
  for (const { name, size } of checkZipDeclaredSizes(bytes, limits)) {
    all += size;
    if (!WORKBOOK_MEDIA.test(name)) parts += size;
    if (parts > limits.maxWorkbookPartsBytes) throw entryTooLarge("the workbook", limits.maxWorkbookPartsBytes);
    if (all > limits.maxWorkbookBytes) throw entryTooLarge("the workbook", limits.maxWorkbookBytes);
  }
}

// Reading stored list entries safely: members of a stored object are laid over
// a fresh record, never through the prototype chain.

export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Text of a standard member: text unchanged, numbers and booleans written out, anything else "". */
export function memberText(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

/**
 * Lays the stored element over `base`: known members (the keys of `base`) become
 * text, other members are kept as stored, after the known ones. A member named
 * "__proto__" stays an ordinary member.
 */
export function overlay<T extends object>(base: T, element: unknown, idKey: string): T {
  if (!isJsonObject(element)) return base;
  const record = base as Record<string, unknown>;
  for (const [key, value] of Object.entries(element)) {
    if (Object.prototype.hasOwnProperty.call(record, key) && key !== "__proto__") {
      if (key === idKey && typeof value !== "string" && typeof value !== "number") continue;
      record[key] = memberText(value);
    } else {
      Object.defineProperty(record, key, { value, enumerable: true, writable: true, configurable: true });
    }
  }
  return base;
}

/** Members in a fixed order first, then any others in their stored order. */
export function ordered(record: object, keys: readonly string[]): Record<string, unknown> {
  const source = record as Record<string, unknown>;
  const out: Record<string, unknown> = {};
  for (const key of keys) out[key] = source[key];
  for (const [key, value] of Object.entries(source)) {
    if (!keys.includes(key)) Object.defineProperty(out, key, { value, enumerable: true, writable: true, configurable: true });
  }
  return out;
}

/** The list member of a stored `{"type": tag, …}` object, or undefined. Never throws. */
export function readTaggedList(content: unknown, tag: string, member: string): unknown[] | undefined {
  if (typeof content !== "string") return undefined;
  try {
    const value: unknown = JSON.parse(content);
    if (!isJsonObject(value) || value.type !== tag) return undefined;
    const list = value[member];
    return Array.isArray(list) ? list : undefined;
  } catch {
    return undefined;
  }
}

/** True when the text, after leading white space, is a JSON object whose `type` is `tag`. */
export function isTaggedContent(content: unknown, tag: string): boolean {
  if (typeof content !== "string" || !content.trimStart().startsWith("{")) return false;
  try {
    const value: unknown = JSON.parse(content);
    return isJsonObject(value) && value.type === tag;
  } catch {
    return false;
  }
}

/** Non-empty members joined by LF per entry, entries without text dropped, entries joined by a blank line. */
export function entriesToText(entries: readonly object[], keys: readonly string[]): string {
  const blocks: string[] = [];
  for (const entry of entries) {
    const source = entry as Record<string, unknown>;
    const lines = keys.map((key) => memberText(source[key])).filter((text) => text !== "");
    if (lines.length > 0) blocks.push(lines.join("\n"));
  }
  return blocks.join("\n\n");
}

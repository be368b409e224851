// JSON text for the stored forms, with the key order of maps kept. A JavaScript object lists
// integer-like keys ("7", "2024") first, in numeric order, whatever order they were written in;
// so a map of ids or metadata keys is written from a `Map`, and a text is read back with the
// order in which its keys were written. Both fall back to the built-in JSON functions whenever
// no integer-like key is involved, which is nearly always.

const INTEGER_KEY = /^(?:0|[1-9]\d*)$/;

/** Keys a JavaScript object would move to the front: canonical array indices. */
function isIndexKey(key: string): boolean {
  return INTEGER_KEY.test(key) && Number(key) < 4294967295;
}

// ---- Writing ----

/**
 * The standard two-space JSON layout (as `JSON.stringify(value, null, 2)`), with every `Map`
 * written as an object whose members stand in the map's order.
 */
export function formatJson(value: unknown): string {
  return stringifyKeepingOrder(value, true);
}

/** Compact JSON text (as `JSON.stringify(value)`), maps written in their own order. */
export function compactJson(value: unknown): string {
  return stringifyKeepingOrder(value, false);
}

function stringifyKeepingOrder(value: unknown, indented: boolean): string {
  let needsOrder = false;
  const text = JSON.stringify(
    value,
    (_key, v: unknown) => {
      if (!(v instanceof Map)) return v;
      const out: Record<string, unknown> = {};
      for (const [k, item] of v as Map<string, unknown>) {
        if (isIndexKey(String(k))) needsOrder = true;
        // A computed key defines the member, also for "__proto__".
        Object.defineProperty(out, String(k), { value: item, enumerable: true, writable: true, configurable: true });
      }
      return out;
    },
    indented ? 2 : undefined,
  );
  return needsOrder ? writeOrdered(value, indented ? "" : null) : text;
}

/**
 * One value, maps in their own order: in the two-space layout at `indent`, or compact when
 * `indent` is null. Recursion is bounded by the limit on tree depth.
 */
function writeOrdered(value: unknown, indent: string | null): string {
  if (value instanceof Map) return writeMembers([...(value as Map<string, unknown>)].map(([k, v]) => [String(k), v]), indent);
  if (Array.isArray(value)) {
    if (value.length === 0) return "[]";
    const inner = indent === null ? null : indent + "  ";
    const items = value.map((item) => (item === undefined || typeof item === "function" ? "null" : writeOrdered(item, inner)));
    return inner === null ? `[${items.join(",")}]` : `[\n${inner}${items.join(`,\n${inner}`)}\n${indent}]`;
  }
  if (value !== null && typeof value === "object") return writeMembers(Object.entries(value), indent);
  return JSON.stringify(value) ?? "null";
}

function writeMembers(entries: [string, unknown][], indent: string | null): string {
  const inner = indent === null ? null : indent + "  ";
  const members = entries
    .filter(([, v]) => v !== undefined && typeof v !== "function")
    .map(([k, v]) => `${JSON.stringify(k)}:${inner === null ? "" : " "}${writeOrdered(v, inner)}`);
  if (members.length === 0) return "{}";
  return inner === null ? `{${members.join(",")}}` : `{\n${inner}${members.join(`,\n${inner}`)}\n${indent}}`;
}

// ---- Reading ----

const keyOrders = new WeakMap<object, string[]>();

/** An integer-like member name anywhere in the text: only then can an object's order differ from the text's. */
const INDEX_KEY_IN_TEXT = /"(?:0|[1-9]\d*)"\s*:/;

/**
 * Parses JSON text like `JSON.parse`; objects whose key order a JavaScript object cannot hold
 * remember the order of the text, which `orderedEntries` gives back.
 */
export function parseJson(text: string): unknown {
  const value: unknown = JSON.parse(text);
  if (!INDEX_KEY_IN_TEXT.test(text)) return value;
  return parseRecordingOrder(text);
}

/** The members of an object read by `parseJson`, in the order they were written. */
export function orderedEntries(object: Record<string, unknown>): [string, unknown][] {
  const order = keyOrders.get(object);
  if (!order) return Object.entries(object);
  return order.map((key) => [key, object[key]]);
}

interface Frame {
  container: Record<string, unknown> | unknown[];
  /** The member name waiting for its value, in an object. */
  key: string | null;
  order: string[] | null;
}

const WHITE = /[ \t\n\r]*/y;
const NUMBER = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/y;
const STRING = /"(?:[^"\\]+|\\.)*"/y;

/** A second, slower reading of text that `JSON.parse` has accepted: no recursion, so any depth is fine. */
function parseRecordingOrder(text: string): unknown {
  let i = 0;
  const stack: Frame[] = [];
  let result: unknown;
  const skip = () => {
    WHITE.lastIndex = i;
    WHITE.exec(text);
    i = WHITE.lastIndex;
  };
  const token = (pattern: RegExp): string => {
    pattern.lastIndex = i;
    const match = pattern.exec(text);
    if (!match) throw new SyntaxError(`Unexpected character at ${i}`);
    i = pattern.lastIndex;
    return match[0];
  };
  const put = (value: unknown) => {
    const top = stack[stack.length - 1];
    if (!top) {
      result = value;
    } else if (Array.isArray(top.container)) {
      top.container.push(value);
    } else {
      const key = top.key as string;
      const object = top.container;
      // A repeated name keeps its first place and takes the last value, as JSON.parse does; the
      // object itself tells whether the name came before, so each member costs the same.
      if (!Object.hasOwn(object, key)) top.order?.push(key);
      // A computed member defines the name, also for "__proto__", which assignment would not.
      if (key === "__proto__") Object.defineProperty(object, key, { value, enumerable: true, writable: true, configurable: true });
      else object[key] = value;
      top.key = null;
    }
  };
  for (;;) {
    skip();
    const top = stack[stack.length - 1];
    const c = text[i];
    if (top && !Array.isArray(top.container) && top.key === null) {
      // In an object: a member name, a separator or the end.
      if (c === ",") {
        i++;
        continue;
      }
      if (c === "}") {
        i++;
        stack.pop();
        if (top.order && top.order.some(isIndexKey)) keyOrders.set(top.container, top.order);
        put(top.container);
        if (stack.length === 0) break;
        continue;
      }
      top.key = JSON.parse(token(STRING)) as string;
      skip();
      token(/:/y);
      continue;
    }
    if (top && Array.isArray(top.container)) {
      if (c === ",") {
        i++;
        continue;
      }
      if (c === "]") {
        i++;
        stack.pop();
        put(top.container);
        if (stack.length === 0) break;
        continue;
      }
    }
    if (c === "{") {
      i++;
      stack.push({ container: {}, key: null, order: [] });
      continue;
    }
    if (c === "[") {
      i++;
      stack.push({ container: [], key: null, order: null });
      continue;
    }
    if (c === '"') put(JSON.parse(token(STRING)));
    else if (text.startsWith("true", i)) (i += 4), put(true);
    else if (text.startsWith("false", i)) (i += 5), put(false);
    else if (text.startsWith("null", i)) (i += 4), put(null);
    else put(Number(token(NUMBER)));
    if (stack.length === 0) break;
  }
  return result;
}

// Maps for tests, written as object literals (whose keys then keep the literal's order, apart
// from integer-like keys, which no test here uses).
export function asMap<V>(entries: Record<string, V>): Map<string, V> {
  return new Map(Object.entries(entries));
}

// Edits of a list of cards addressed by id. Every card with the id changes together (a list
// written by hand may repeat an id); the lists are new values, the input stays as it was.

export function setMemberById<T extends { id: string }>(list: readonly T[], id: string, key: keyof T & string, value: string): T[] {
  return list.map((item) => (item.id === id ? { ...item, [key]: value } : item));
}

export function removeById<T extends { id: string }>(list: readonly T[], id: string): T[] {
  return list.filter((item) => item.id !== id);
}

/** React keys for the cards: the id, with a count after a repeated id. */
export function cardKeys(list: readonly { id: string }[]): string[] {
  const seen = new Map<string, number>();
  return list.map(({ id }) => {
    const n = seen.get(id) ?? 0;
    seen.set(id, n + 1);
    return n === 0 ? id : `${id}#${n}`;
  });
}

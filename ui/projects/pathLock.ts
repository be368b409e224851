// One change of a project on disk at a time: a save, a restore and the completion of an interrupted
// save of the same path run one after another, so none sees another's files half written.
const tails = new Map<string, Promise<unknown>>();

function lockKey(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

/** Runs `work` once every earlier work on the same path has ended (however it ended). */
export function withPathLock<T>(path: string, work: () => Promise<T>): Promise<T> {
  const key = lockKey(path);
  const before = tails.get(key) ?? Promise.resolve();
  const result = before.then(work, work);
  const tail = result.catch(() => undefined);
  tails.set(key, tail);
  void tail.then(() => {
    if (tails.get(key) === tail) tails.delete(key);
  });
  return result;
}

// One change of a project on disk at a time: a save, a restore and the completion of an interrupted
// save of the same path run one after another, so none sees another's files half written.
const tails = new Map<string, Promise<unknown>>();

function lockKey(path: string): string {
  return path.replace(/\\/g, "/").replace(/\/+$/, "");
}

/**
 * Runs `work` once every earlier work on the same path has ended (however it ended); with none
 * running it starts at once, so its first host call goes out before anything else runs.
 */
export function withPathLock<T>(path: string, work: () => Promise<T>): Promise<T> {
  const key = lockKey(path);
  const before = tails.get(key);
  const result = before ? before.then(work, work) : startNow(work);
  const tail = result.catch(() => undefined);
  tails.set(key, tail);
  void tail.then(() => {
    if (tails.get(key) === tail) tails.delete(key);
  });
  return result;
}

function startNow<T>(work: () => Promise<T>): Promise<T> {
  try {
    return work();
  } catch (error) {
    return Promise.reject(error);
  }
}

import { countContentWords } from "../projects/wordCount";
import { useEditorStore } from "../common/editorStore";

/** Longest time an edit waits before the word count follows it. */
const COUNT_DELAY_MS = 250;

let timer: ReturnType<typeof setTimeout> | null = null;
let idleHandle: number | null = null;

/** Recounts the open page's words from the editor store's content now. */
export function flushWordCount(): void {
  cancelWordCount();
  const { content, setWordCount } = useEditorStore.getState();
  setWordCount(countContentWords(content));
}

/**
 * Asks for a recount soon. Counting a long page takes a few milliseconds, so while the user types
 * it runs at most once per delay, in idle time where the web view offers it, not inside each
 * keystroke. The count is taken from the store's content at that moment, so it always belongs to
 * the page that is open then.
 */
export function scheduleWordCount(): void {
  if (timer !== null || idleHandle !== null) return;
  timer = setTimeout(() => {
    timer = null;
    if (typeof requestIdleCallback === "function") {
      idleHandle = requestIdleCallback(
        () => {
          idleHandle = null;
          flushWordCount();
        },
        { timeout: COUNT_DELAY_MS },
      );
    } else {
      flushWordCount();
    }
  }, COUNT_DELAY_MS);
}

export function cancelWordCount(): void {
  if (timer !== null) clearTimeout(timer);
  if (idleHandle !== null && typeof cancelIdleCallback === "function") cancelIdleCallback(idleHandle);
  timer = null;
  idleHandle = null;
}

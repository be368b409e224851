/// The main window: title, closing and the close request.
import { invoke, listen, type Unlisten } from "./bridge";

export async function setTitle(title: string): Promise<void> {
  await invoke("window:set_title", { title });
}

/// Asks the window to close; the close-requested handlers run first and may keep it open.
export async function closeWindow(): Promise<void> {
  await invoke("window:close");
}

/// Destroys the window at once, without a close request.
export async function destroyWindow(): Promise<void> {
  await invoke("window:destroy");
}

export interface CloseRequestedEvent {
  preventDefault(): void;
}

export type CloseRequestedHandler = (event: CloseRequestedEvent) => void | Promise<void>;

const CLOSE_REQUESTED = "close-requested";
const handlers = new Set<CloseRequestedHandler>();
let stopListening: Unlisten | null = null;
// Subscribing and unsubscribing at the host happen in call order.
let subscription: Promise<void> = Promise.resolve();

async function onHostCloseRequest(): Promise<void> {
  let prevented = false;
  const event: CloseRequestedEvent = {
    preventDefault() {
      prevented = true;
    },
  };
  const pending = Array.from(handlers, async (handler) => {
    try {
      await handler(event);
    } catch (error) {
      console.error("close-requested handler failed", error);
    }
  });
  await Promise.all(pending);
  if (!prevented) await destroyWindow();
}

function subscribe(): Promise<void> {
  subscription = subscription.then(async () => {
    if (stopListening || handlers.size === 0) return;
    stopListening = await listen(CLOSE_REQUESTED, () => {
      onHostCloseRequest().catch((error) => console.error("closing the window failed", error));
    });
    await invoke("event:listen", { event: CLOSE_REQUESTED });
  });
  return subscription;
}

function unsubscribe(): Promise<void> {
  subscription = subscription.then(async () => {
    if (!stopListening || handlers.size > 0) return;
    stopListening();
    stopListening = null;
    await invoke("event:unlisten", { event: CLOSE_REQUESTED });
  });
  return subscription.catch((error) => console.error("event:unlisten failed", error));
}

/// Runs `handler` for each close request (the user's or `closeWindow`). Unless a
/// handler calls `preventDefault()`, the window is destroyed once all handlers
/// have finished. Resolves, once the host knows the page listens, with the
/// function that removes the handler.
export async function onCloseRequested(handler: CloseRequestedHandler): Promise<Unlisten> {
  handlers.add(handler);
  try {
    await subscribe();
  } catch (error) {
    handlers.delete(handler);
    // Let a later subscription try again.
    subscription = Promise.resolve();
    if (stopListening && handlers.size === 0) {
      stopListening();
      stopListening = null;
    }
    throw error;
  }
  let removed = false;
  return () => {
    if (removed) return;
    removed = true;
    handlers.delete(handler);
    void unsubscribe();
  };
}

// Subscribing a view to a host event for as long as it is mounted.
import { useEffect } from "react";
import type { Unlisten } from "../host";

/**
 * Runs `subscribe` once mounted; its unlisten runs at unmount, also when the subscription
 * completes late. A refused subscription (outside the desktop shell) is simply absent.
 * `subscribe` must be stable (a module function or a memoised callback).
 */
export function useHostSubscription(subscribe: () => Promise<Unlisten>): void {
  useEffect(() => {
    let unmounted = false;
    let unlisten: Unlisten | null = null;
    subscribe().then(
      (stop) => {
        if (unmounted) stop();
        else unlisten = stop;
      },
      () => {
        // No subscription outside the desktop shell or when refused.
      },
    );
    return () => {
      unmounted = true;
      unlisten?.();
    };
  }, [subscribe]);
}

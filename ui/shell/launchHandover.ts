// The project handed over by the host: at launch, and by every later launch.
import { launchFile, listen, type Unlisten } from "../host";
import { openAnyPath } from "../projects/openAnyPath";

let launchOpened: Promise<void> | null = null;

/**
 * Opens the file named at launch, once per page whatever number of times it is asked for (the
 * root's effects may run twice in a development build). Failures of the command or of the open
 * are ignored: the program then simply stays on the view it shows.
 */
export function openLaunchFileOnce(): Promise<void> {
  launchOpened ??= (async () => {
    try {
      const path = await launchFile();
      if (typeof path === "string" && path !== "") await openAnyPath(path);
    } catch {
      // A project that cannot be opened at start is not reported.
    }
  })();
  return launchOpened;
}

/** Opens the path of each hand-over from a second launch, not awaited; failures are ignored. */
export function listenForHandovers(): Promise<Unlisten> {
  return listen<string>("open-qlp-file", (event) => {
    if (typeof event.payload !== "string" || event.payload === "") return;
    openAnyPath(event.payload).catch(() => {});
  });
}

/** Only for tests: forgets that the launch file was opened. */
export function resetLaunchHandoverForTests(): void {
  launchOpened = null;
}

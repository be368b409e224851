// The project handed over by the host: at launch, and by every later launch.
import { launchFile, listen, type Unlisten } from "../host";
import { openAnyPath } from "../projects/openAnyPath";
import { reportOpenFailure } from "../projects/openProject";

let launchOpened: Promise<void> | null = null;

/** Opens a handed-over path; a project that cannot be read is reported, a path with nothing there is not. */
async function openHandedOver(path: string): Promise<void> {
  try {
    await openAnyPath(path);
  } catch (error) {
    await reportOpenFailure(error);
  }
}

/**
 * Opens the file named at launch, once per page whatever number of times it is asked for (the
 * root's effects may run twice in a development build). A failing command is ignored: the
 * program then simply stays on the view it shows.
 */
export function openLaunchFileOnce(): Promise<void> {
  launchOpened ??= (async () => {
    let path: unknown;
    try {
      path = await launchFile();
    } catch {
      return;
    }
    if (typeof path === "string" && path !== "") await openHandedOver(path);
  })();
  return launchOpened;
}

/** Opens the path of each hand-over from a second launch, not awaited. */
export function listenForHandovers(): Promise<Unlisten> {
  return listen<string>("open-qlp-file", (event) => {
    if (typeof event.payload !== "string" || event.payload === "") return;
    void openHandedOver(event.payload);
  });
}

/** Only for tests: forgets that the launch file was opened. */
export function resetLaunchHandoverForTests(): void {
  launchOpened = null;
}

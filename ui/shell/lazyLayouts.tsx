// The project layouts load apart from the start screen: the first screen's code arrives alone, the
// layouts' chunk is fetched in idle time after the first paint, so opening a project rarely waits for it.
import { useEffect, useState, type ComponentType } from "react";

type Layouts = typeof import("./projectLayouts");

let loaded: Layouts | undefined;
let loading: Promise<Layouts> | undefined;

/** Loads the layouts' chunk once; later calls share the first load. */
export function loadProjectLayouts(): Promise<Layouts> {
  loading ??= import("./projectLayouts").then(
    (layouts) => (loaded = layouts),
    (error: unknown) => {
      loading = undefined; // a failed fetch may be tried again
      throw error;
    },
  );
  return loading;
}

/** Fetches the layouts once the browser is idle after the first paint. */
export function prefetchProjectLayouts(): void {
  const fetchNow = () => void loadProjectLayouts().catch(() => undefined);
  // Two frames: the first screen has painted before the fetch starts.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      if (typeof requestIdleCallback === "function") requestIdleCallback(fetchNow, { timeout: 2000 });
      else setTimeout(fetchNow, 0);
    }),
  );
}

function lazyLayout(pick: (layouts: Layouts) => ComponentType): ComponentType {
  function LayoutWhenLoaded() {
    // State, not a lazy component: the layout mounts once when its chunk is in and is never swapped
    // for another element type later (that would remount the whole workspace).
    const [layouts, setLayouts] = useState(loaded);
    useEffect(() => {
      if (layouts) return;
      let live = true;
      loadProjectLayouts().then(
        (arrived) => live && setLayouts(arrived),
        (error: unknown) =>
          live &&
          setLayouts(() => {
            throw error; // to the error boundary
          }),
      );
      return () => {
        live = false;
      };
    }, [layouts]);
    if (!layouts) return null;
    const Layout = pick(layouts);
    return <Layout />;
  }
  return LayoutWhenLoaded;
}

export const WorkspaceLayout = lazyLayout((layouts) => layouts.WorkspaceLayout);
export const FocusLayout = lazyLayout((layouts) => layouts.FocusLayout);

// The interface's main module: every store is created by the imports above the bootstrap below.
import "./startMark";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
// The AI store plugs its chat into the opening and saving of projects when it loads.
import "./ai/aiStore";
import { useSettingsStore } from "./settings/settingsStore";
import { App } from "./shell/App";
import { ErrorBoundary } from "./shell/ErrorBoundary";
import { applyTheme } from "./shell/theme";

// The first frame already carries the chosen theme: no light flash before a dark start.
applyTheme(useSettingsStore.getState().theme);

// Marks the start-up benchmark reads (bench/startup.mjs): the entry evaluated, the start screen in the page.
performance.mark("entry-evaluated");

const root = document.getElementById("root");
if (root) {
  new MutationObserver((_, observer) => {
    observer.disconnect();
    performance.mark("start-screen-in-page");
  }).observe(root, { childList: true });
  createRoot(root).render(
    <StrictMode>
      <ErrorBoundary>
        <App />
      </ErrorBoundary>
    </StrictMode>,
  );
}

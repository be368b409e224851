// The root view: picks the view that fills the window, mounts the overlays, runs the page's lifetime work.
import { useCallback, useEffect } from "react";
import { BackupsDialog } from "../projects/BackupsDialog";
import { useDocumentSwitchSync } from "../projects/useDocumentSwitchSync";
import { useProjectActions } from "../projects/useProjectActions";
import { WelcomeView } from "../projects/WelcomeView";
import { ExitPrompt } from "./ExitPrompt";
import { useGlobalShortcuts } from "./globalShortcuts";
import { FocusLayout, prefetchProjectLayouts, WorkspaceLayout } from "./lazyLayouts";
import { cancelExit, cancelUnsavedPrompt, discardAndClose, exitWithoutSaving, saveAndClose, saveAndExit } from "./promptAnswers";
import { UnsavedChangesPrompt, unsavedQuestion } from "./UnsavedChangesPrompt";
import { useUIStore } from "./uiStore";
import {
  useAutoSave,
  useCloseRequest,
  useDraftClearing,
  useDraftTimer,
  useLaunchHandover,
  useSessionBaseline,
  useSpellcheckDefault,
  useThemeSync,
} from "./useAppLifecycle";

function MainView() {
  const currentView = useUIStore((s) => s.currentView);
  const focusMode = useUIStore((s) => s.focusMode);
  if (currentView === "welcome") return <WelcomeView />;
  return focusMode ? <FocusLayout /> : <WorkspaceLayout />;
}

export function App() {
  const { performSave } = useProjectActions();
  const exitConfirmOpen = useUIStore((s) => s.exitConfirmOpen);
  const unsavedPromptAction = useUIStore((s) => s.unsavedPromptAction);

  const saveByHand = useCallback(() => performSave(), [performSave]);
  const saveByTimer = useCallback(
    (options: { reportFailure: boolean }) => performSave(options),
    [performSave],
  );

  // Start-up effects, in this order (the views' own effects, the start screen's among them, run first).
  useGlobalShortcuts(saveByHand);
  useDocumentSwitchSync();
  useThemeSync();
  useAutoSave(saveByTimer);
  useDraftTimer();
  useDraftClearing();
  useCloseRequest();
  useSpellcheckDefault();
  useSessionBaseline();
  // The account's sign-in check and the update check join here when those features land.
  useLaunchHandover();
  useEffect(prefetchProjectLayouts, []);

  return (
    <>
      <MainView />
      {/* Overlays, each showing itself by its own flag; at one level a later one lies above. */}
      <BackupsDialog />
      {/* AccountDialog (level 50) and AiGateDialog (level 60) mount here. */}
      {/* UpdateDialog (level 60) mounts here. */}
      <UnsavedChangesPrompt
        open={unsavedPromptAction !== null}
        message={unsavedQuestion(unsavedPromptAction)}
        onSave={() => void saveAndClose(saveByHand)}
        onDontSave={discardAndClose}
        onCancel={cancelUnsavedPrompt}
      />
      {/* SettingsDialog (level 60) mounts here. */}
      <ExitPrompt
        open={exitConfirmOpen}
        onSaveAndExit={() => void saveAndExit(saveByHand)}
        onExitWithoutSaving={() => void exitWithoutSaving()}
        onCancel={cancelExit}
      />
    </>
  );
}

// The root view: picks the view that fills the window, mounts the overlays, runs the page's lifetime work.
import { useCallback } from "react";
import "../ai/registerAi";
import { ProjectCreator } from "../ai/ProjectCreator";
import { BackupsDialog } from "../projects/BackupsDialog";
import { useDocumentSwitchSync } from "../projects/useDocumentSwitchSync";
import { useProjectActions } from "../projects/useProjectActions";
import { AccountDialog } from "../ai/AccountDialog";
import { AiGateDialog } from "../ai/AiGateDialog";
import { useSessionCheck, WelcomeScreen } from "./accountWiring";
import { ExitPrompt } from "./ExitPrompt";
import { FocusLayout } from "./FocusLayout";
import { useGlobalShortcuts } from "./globalShortcuts";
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
import { WorkspaceLayout } from "./WorkspaceLayout";

function MainView() {
  const currentView = useUIStore((s) => s.currentView);
  const focusMode = useUIStore((s) => s.focusMode);
  if (currentView === "welcome") return <WelcomeScreen creator={<ProjectCreator />} />;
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
  useSessionCheck();
  // The update check joins here when that feature lands.
  useLaunchHandover();

  return (
    <>
      <MainView />
      {/* Overlays, each showing itself by its own flag; at one level a later one lies above. */}
      <BackupsDialog />
      <AccountDialog />
      <AiGateDialog />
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

// The root view: picks the view that fills the window, mounts the overlays, runs the page's lifetime work.
import { useCallback, useEffect } from "react";
import { ProgressNotice } from "../export/ProgressNotice";
import { registerImporter } from "../export/registerImporter";
import { ProjectCreator } from "../ai/ProjectCreator";
import { BackupsDialog } from "../projects/BackupsDialog";
import { useAutoSave, type ReportingSave } from "../projects/savedState";
import { useSettingsStore } from "../settings/settingsStore";
import { useDocumentSwitchSync } from "../projects/useDocumentSwitchSync";
import { WRITING_MODE_IDS } from "../common/model";
import { WRITING_MODES } from "../projects/writingModes";
import { SettingsDialog } from "../settings/SettingsDialog";
import { UpdateDialog } from "../settings/UpdateDialog";
import { useUpdateStore } from "../settings/updateStore";
import { useProjectActions } from "./useProjectActions";
import { AccountDialog } from "../ai/AccountDialog";
import { AiGateDialog } from "../ai/AiGateDialog";
import { useSessionCheck, WelcomeScreen } from "./accountWiring";
import { ExitPrompt } from "./ExitPrompt";
import { useGlobalShortcuts } from "./globalShortcuts";
import { FocusLayout, prefetchProjectLayouts, WorkspaceLayout } from "./lazyLayouts";
import { cancelExit, cancelUnsavedPrompt, discardAndClose, exitWithoutSaving, saveAndClose, saveAndExit } from "./promptAnswers";
import { UnsavedChangesPrompt, unsavedQuestion } from "./UnsavedChangesPrompt";
import { THEME_OPTIONS } from "./theme";
import { useUIStore } from "../common/uiStore";
import {
  useCloseRequest,
  useDraftClearing,
  useDraftTimer,
  useLaunchHandover,
  useSessionBaseline,
  useSpellcheckDefault,
  useThemeSync,
} from "./useAppLifecycle";

const MODE_OPTIONS = WRITING_MODE_IDS.map((id) => ({ value: id, label: WRITING_MODES[id].label }));
const setSpellcheckEnabled = (enabled: boolean) => useUIStore.setState({ spellcheckEnabled: enabled });

/** Each mounting of the root asks the update site once (at start, and after the error screen's way back). */
function useUpdateCheck() {
  useEffect(() => {
    void useUpdateStore.getState().check();
  }, []);
}

registerImporter();

/**
 * The work that follows the saved flag and the auto-save setting. It renders nothing and lives in
 * a component of its own, so that a save's flag changes re-render it alone and not the whole root.
 */
function SavedStateWork({ save }: { save: ReportingSave }) {
  const intervalSec = useSettingsStore((s) => s.autoSaveIntervalSec);
  useAutoSave(save, intervalSec);
  useDraftClearing();
  return null;
}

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

  // Start-up effects, in this order (the views' own effects, the start screen's among them, run
  // first, then the auto-save and draft clearing of SavedStateWork).
  useGlobalShortcuts(saveByHand);
  useDocumentSwitchSync();
  useThemeSync();
  useDraftTimer();
  useCloseRequest();
  useSpellcheckDefault();
  useSessionBaseline();
  useSessionCheck();
  useUpdateCheck();
  useLaunchHandover();
  useEffect(prefetchProjectLayouts, []);

  return (
    <>
      <MainView />
      <SavedStateWork save={saveByTimer} />
      {/* Overlays, each showing itself by its own flag; at one level a later one lies above. */}
      <BackupsDialog />
      <AccountDialog />
      <AiGateDialog />
      <UpdateDialog />
      <UnsavedChangesPrompt
        open={unsavedPromptAction !== null}
        message={unsavedQuestion(unsavedPromptAction)}
        onSave={() => void saveAndClose(saveByHand)}
        onDontSave={discardAndClose}
        onCancel={cancelUnsavedPrompt}
      />
      <SettingsDialog themeOptions={THEME_OPTIONS} modeOptions={MODE_OPTIONS} setSpellcheckEnabled={setSpellcheckEnabled} />
      <ExitPrompt
        open={exitConfirmOpen}
        onSaveAndExit={() => void saveAndExit(saveByHand)}
        onExitWithoutSaving={() => void exitWithoutSaving()}
        onCancel={cancelExit}
      />
      <ProgressNotice />
    </>
  );
}

// The strip across the top of both workspace layouts.
import { useCallback, useEffect, useRef, useState } from "react";
import { Clock, Lock, Menu } from "lucide-react";
import logoUrl from "../../assets/logo.png";
import { WRITING_MODE_IDS, type WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { useProjectActions } from "./useProjectActions";
import { WRITING_MODES } from "../projects/writingModes";
import { FileMenu } from "./FileMenu";
import { ModeToggle } from "./ModeToggle";
import { AccountButton, UserAvatar } from "./workspaceViews";
import { formatSessionDuration } from "./sessionDuration";
import { useUIStore } from "../common/uiStore";
import { useTotalWordCount } from "./useTotalWordCount";
import { useWindowTitle } from "./useWindowTitle";
import { markEdited } from "../projects/savedState";
import { useSavedStateStore } from "../projects/savedState";

/** How often the session clock is recomputed. */
export const SESSION_TICK_MS = 30_000;

function useSessionText(): string {
  const start = useUIStore((s) => s.sessionStartTime);
  const [text, setText] = useState("0m");
  useEffect(() => {
    const update = () => setText(formatSessionDuration(Date.now() - start));
    update();
    const timer = setInterval(update, SESSION_TICK_MS);
    return () => clearInterval(timer);
  }, [start]);
  return text;
}

function IdentityButton({ compact }: { compact: boolean }) {
  const { handleCloseProject } = useProjectActions();
  return (
    <button
      type="button"
      title="Back to dashboard"
      aria-label="Back to dashboard"
      onClick={() => void handleCloseProject()}
      className="flex items-center gap-3"
    >
      <img src={logoUrl} alt="Quillary" decoding="sync" className={compact ? "h-10 w-10" : "h-11 w-11"} />
      <span className="text-xl font-bold text-gray-900">Quillary</span>
    </button>
  );
}

/** Backups button, account controls and the menu button with its File menu. */
function RightControls({ compact }: { compact: boolean }) {
  const isLocked = useUIStore((s) => s.isLocked);
  const openBackupPage = useUIStore((s) => s.openBackupPage);
  const actions = useProjectActions();
  const [menuOpen, setMenuOpen] = useState(false);
  const menuButton = useRef<HTMLButtonElement>(null);
  const closeMenu = useCallback(() => setMenuOpen(false), []);
  return (
    <div className={`flex items-center justify-end ${compact ? "min-w-[140px] gap-1" : "min-w-[180px] gap-2"}`}>
      <button
        type="button"
        title="Backups & history"
        aria-label="Backups"
        data-locked={isLocked ? "true" : "false"}
        onClick={() => openBackupPage()}
        className={`rounded p-1.5 ${isLocked ? "text-[#E8861A]" : "text-gray-500 hover:text-gray-800"}`}
      >
        <Lock size={18} aria-hidden />
      </button>
      <AccountButton />
      <UserAvatar />
      <div className="relative">
        <button
          ref={menuButton}
          type="button"
          aria-label="Menu"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((open) => !open)}
          className="rounded p-1.5 text-gray-500 hover:text-gray-800"
        >
          <Menu size={18} aria-hidden />
        </button>
        <FileMenu
          isOpen={menuOpen}
          onClose={closeMenu}
          anchorRef={menuButton}
          onNew={() => void actions.handleNew()}
          onOpen={() => void actions.handleOpen()}
          onSave={() => void actions.performSave()}
          onExport={(format) => void actions.handleExport(format)}
          onCompile={(format) => void actions.handleCompile(format)}
          onCloseProject={() => void actions.handleCloseProject()}
          onRestoreFromBackup={() => openBackupPage()}
          onExit={() => void actions.handleExit()}
        />
      </div>
    </div>
  );
}

/** Picking a mode marks an open project unsaved; its pages stay as they are. */
function changeWritingMode(mode: WritingModeId): void {
  useUIStore.getState().setWritingMode(mode);
  const { currentProject, setCurrentProject } = useProjectStore.getState();
  if (!currentProject) return;
  setCurrentProject({ ...currentProject, mode });
  markEdited();
}

const wordFormat = new Intl.NumberFormat();

function SaveState() {
  const isSaving = useSavedStateStore((s) => s.isSaving);
  const isSaved = useSavedStateStore((s) => s.isSaved);
  // The three labels share one grid cell, the two not shown kept invisible, so the label's width
  // is the widest one's and the bar's centre does not move when the state changes.
  const labels = ["Saving...", "Saved", "Unsaved"];
  const shown = isSaving ? "Saving..." : isSaved ? "Saved" : "Unsaved";
  return (
    <span className="inline-grid text-sm text-gray-400">
      {labels.map((label) =>
        label === shown ? (
          <span key={label} data-testid="save-state" className="col-start-1 row-start-1">
            {label}
          </span>
        ) : (
          <span key={label} aria-hidden className="invisible col-start-1 row-start-1">
            {label}
          </span>
        ),
      )}
    </span>
  );
}

function NormalBar() {
  const writingMode = useUIStore((s) => s.writingMode);
  const words = useTotalWordCount();
  const session = useSessionText();
  return (
    <header
      data-testid="top-bar"
      className="flex h-14 shrink-0 items-center justify-between border-b border-gray-200 bg-white px-4"
    >
      <div className="min-w-[180px]">
        <IdentityButton compact={false} />
      </div>
      <div className="flex items-center gap-4">
        <ModeToggle />
        <select
          aria-label="Writing mode"
          value={writingMode}
          onChange={(event) => changeWritingMode(event.target.value as WritingModeId)}
          className="rounded-md border border-gray-200 bg-white px-2 py-1 text-xs text-gray-500"
        >
          {WRITING_MODE_IDS.map((id) => (
            <option key={id} value={id}>
              {WRITING_MODES[id].label}
            </option>
          ))}
        </select>
        <span className="text-gray-300" aria-hidden>
          |
        </span>
        <span data-testid="word-total" className="text-sm font-medium text-gray-700">
          {wordFormat.format(words)} Words
        </span>
        <span className="flex items-center gap-1 text-sm text-gray-500">
          <Clock size={16} aria-hidden />
          Session: {session}
        </span>
        <SaveState />
      </div>
      <RightControls compact={false} />
    </header>
  );
}

function FocusBar() {
  const toggleFocusMode = useUIStore((s) => s.toggleFocusMode);
  return (
    <header data-testid="top-bar" className="relative flex shrink-0 items-center justify-between bg-[#F5F5F0] px-4 py-2">
      <div className="min-w-[140px]">
        <IdentityButton compact />
      </div>
      <button
        type="button"
        onClick={toggleFocusMode}
        className="absolute left-1/2 -translate-x-1/2 rounded-full bg-[#E8861A] px-8 py-2 text-base font-medium text-white shadow-md hover:bg-[#D07515]"
      >
        Focus Mode
      </button>
      <RightControls compact />
    </header>
  );
}

export function TopBar() {
  const focusMode = useUIStore((s) => s.focusMode);
  useWindowTitle();
  return focusMode ? <FocusBar /> : <NormalBar />;
}

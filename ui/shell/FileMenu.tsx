// The File menu: project commands under the top bar's menu button.
import { useCallback, useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { BookOpen, ChevronRight, Download, FilePlus, FolderOpen, LogOut, RotateCcw, Save, Settings, X } from "lucide-react";
import { COMPILE_FORMATS, EXPORT_FORMATS, type ExportFormat } from "../export/formats";
import { useSettingsStore } from "../settings/settingsStore";
import { useOutsidePress } from "./useOutsidePress";

export interface FileMenuProps {
  isOpen: boolean;
  onClose: () => void;
  anchorRef: RefObject<HTMLElement | null>;
  onNew: () => void;
  onOpen: () => void;
  onSave?: () => void;
  onExport?: (format: ExportFormat) => void;
  onCompile?: (format: ExportFormat) => void;
  onCloseProject: () => void;
  onRestoreFromBackup: () => void;
  onExit: () => void;
}

// Entries stay on one line: the menu is as wide as its longest entry.
const ITEM = "flex w-full items-center gap-2 whitespace-nowrap px-3 py-2 text-left text-sm text-gray-700 hover:bg-gray-100";

function Item({ icon, label, onClick }: { icon: ReactNode; label: string; onClick: () => void }) {
  return (
    <button type="button" role="menuitem" className={ITEM} onClick={onClick}>
      {icon}
      {label}
    </button>
  );
}

function ListHeader(props: { icon: ReactNode; label: string; open: boolean; onToggle: () => void }) {
  return (
    <button type="button" role="menuitem" aria-expanded={props.open} className={ITEM} onClick={props.onToggle}>
      {props.icon}
      <span className="flex-1">{props.label}</span>
      <ChevronRight size={14} aria-hidden className={props.open ? "rotate-90" : ""} />
    </button>
  );
}

export function FileMenu(props: FileMenuProps) {
  const { isOpen, onClose, anchorRef } = props;
  const panelRef = useRef<HTMLDivElement>(null);
  const [exportOpen, setExportOpen] = useState(false);
  const [compileOpen, setCompileOpen] = useState(false);

  // Every way of closing collapses both lists.
  useEffect(() => {
    if (isOpen) return;
    setExportOpen(false);
    setCompileOpen(false);
  }, [isOpen]);

  const close = useCallback(() => onClose(), [onClose]);
  useOutsidePress(isOpen, panelRef, anchorRef, close);
  if (!isOpen) return null;

  /** The menu goes first; the action's own dialogs and writes carry on after it. */
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  const icon = (Icon: typeof Save) => <Icon size={16} aria-hidden />;

  return (
    <div
      ref={panelRef}
      role="menu"
      aria-label="File"
      data-testid="file-menu"
      className="absolute right-0 top-full z-50 mt-1 w-max min-w-[180px] rounded-lg border border-gray-200 bg-white py-1 shadow-lg"
    >
      <Item icon={icon(FilePlus)} label="New" onClick={run(props.onNew)} />
      <Item icon={icon(FolderOpen)} label="Open" onClick={run(props.onOpen)} />
      {props.onSave && <Item icon={icon(Save)} label="Save" onClick={run(props.onSave)} />}
      {props.onExport && (
        <>
          <ListHeader icon={icon(Download)} label="Export" open={exportOpen} onToggle={() => setExportOpen((o) => !o)} />
          {exportOpen &&
            EXPORT_FORMATS.map(({ format, label }) => (
              <button key={format} type="button" role="menuitem" className={`${ITEM} pl-9`} onClick={run(() => props.onExport!(format))}>
                {label}
              </button>
            ))}
        </>
      )}
      {props.onCompile && (
        <>
          <ListHeader
            icon={icon(BookOpen)}
            label="Compile Manuscript"
            open={compileOpen}
            onToggle={() => setCompileOpen((o) => !o)}
          />
          {compileOpen &&
            COMPILE_FORMATS.map(({ format, label }) => (
              <button key={format} type="button" role="menuitem" className={`${ITEM} pl-9`} onClick={run(() => props.onCompile!(format))}>
                {label}
              </button>
            ))}
        </>
      )}
      <Item icon={icon(Settings)} label="Settings" onClick={run(() => useSettingsStore.getState().setSettingsOpen(true))} />
      <Item icon={icon(X)} label="Close" onClick={run(props.onCloseProject)} />
      <Item icon={icon(RotateCcw)} label="Restore from Backup" onClick={run(props.onRestoreFromBackup)} />
      <div className="mt-1 border-t border-gray-100 pt-2">
        <Item icon={icon(LogOut)} label="Exit" onClick={run(props.onExit)} />
      </div>
    </div>
  );
}

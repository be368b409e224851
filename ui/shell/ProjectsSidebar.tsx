// The left column of the normal layout: recent projects, the project's name and the binder.
import { useCallback, useRef, useState } from "react";
import { ChevronDown, Folder, Pencil, Plus } from "lucide-react";
import type { Project } from "../common/model";
import { ProjectTree } from "../projects/binder/ProjectTree";
import { useProjectStore } from "../projects/projectStore";
import { openRecentProjectReporting } from "../projects/openRecentProject";
import { useProjectActions } from "./useProjectActions";
import { JournalCalendar } from "./workspaceViews";
import { useOutsidePress } from "./useOutsidePress";
import { useUIStore } from "../common/uiStore";
import { markEdited } from "../projects/savedState";

/** Rows of the Workspace drop-down. */
export const RECENT_MENU_LIMIT = 5;

function WorkspaceMenu({ onNew }: { onNew: () => void }) {
  const recentProjects = useProjectStore((s) => s.recentProjects);
  const openId = useProjectStore((s) => s.currentProject?.id ?? null);
  const [open, setOpen] = useState(false);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(open, panelRef, buttonRef, close);

  const choose = (entry: Project) => {
    if (!entry.path) return;
    setOpen(false);
    void openRecentProjectReporting(entry);
  };

  return (
    <div className="relative">
      <button
        ref={buttonRef}
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex items-center gap-1 text-xs text-gray-400 hover:text-gray-700"
      >
        Workspace
        <ChevronDown size={12} aria-hidden className={open ? "rotate-180" : ""} />
      </button>
      {open && (
        <div
          ref={panelRef}
          role="menu"
          aria-label="Workspace"
          className="absolute right-0 top-full z-50 mt-1 min-w-[190px] rounded-lg border border-gray-200 bg-white py-1 shadow-lg"
        >
          {recentProjects.length === 0 && <p className="px-3 py-2 text-xs text-gray-400">No recent projects</p>}
          {recentProjects.slice(0, RECENT_MENU_LIMIT).map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="menuitem"
              title={entry.path ?? "Not saved to disk yet"}
              disabled={!entry.path}
              onClick={() => choose(entry)}
              className={`flex w-full items-center gap-2 px-3 py-2 text-left text-sm ${
                entry.path ? "text-gray-800 hover:bg-gray-100" : "cursor-default text-gray-400"
              } ${entry.id === openId ? "bg-[#FFF3E6]" : ""}`}
            >
              <Folder size={14} aria-hidden className={entry.path ? "shrink-0 text-[#E8861A]" : "shrink-0 text-gray-400"} />
              <span className="truncate">{entry.name}</span>
            </button>
          ))}
          <div className="mt-1 border-t border-gray-100 pt-2">
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                onNew();
              }}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-gray-800 hover:bg-gray-100"
            >
              <Plus size={14} aria-hidden /> New Project
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

/** Commits a typed project name: trimmed, and only when it differs; the project is then unsaved. */
export function renameProject(typed: string): void {
  const { currentProject, setCurrentProject } = useProjectStore.getState();
  if (!currentProject) return;
  const name = typed.trim();
  if (name === "" || name === currentProject.name) return;
  setCurrentProject({ ...currentProject, name });
  markEdited();
}

function ProjectName() {
  const name = useProjectStore((s) => s.currentProject?.name ?? null);
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState("");
  // Enter and Escape remove the field, whose blur then arrives before the
  // re-render; the ref keeps that late blur from committing a second time or
  // after Escape.
  const renaming = useRef(false);
  if (name === null) return null;
  const commit = () => {
    if (!renaming.current) return;
    renaming.current = false;
    setEditing(false);
    renameProject(draft);
  };
  const cancel = () => {
    renaming.current = false;
    setEditing(false);
  };
  return (
    <div className="group mx-2 flex items-center gap-2 rounded-md px-4 py-2 hover:bg-gray-50">
      <Folder size={16} aria-hidden className="shrink-0 text-[#E8861A]" />
      {editing ? (
        <input
          autoFocus
          aria-label="Project name"
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") commit();
            else if (event.key === "Escape") cancel();
          }}
          onBlur={commit}
          className="min-w-0 flex-1 rounded border border-[#E8861A] px-1 text-sm font-bold outline-none"
        />
      ) : (
        <button
          type="button"
          title="Rename project"
          aria-label={`Rename project ${name}`}
          onClick={() => {
            setDraft(name);
            setEditing(true);
            renaming.current = true;
          }}
          className="flex min-w-0 flex-1 items-center gap-2 text-left"
        >
          <span className="truncate text-sm font-bold text-gray-900">{name}</span>
          <Pencil size={12} aria-hidden className="shrink-0 text-gray-400 opacity-0 group-hover:opacity-100" />
        </button>
      )}
    </div>
  );
}

export function ProjectsSidebar() {
  const collapsed = useUIStore((s) => s.leftSidebarCollapsed);
  const width = useUIStore((s) => s.leftSidebarWidth);
  const journal = useUIStore((s) => s.writingMode === "journal");
  const hasProject = useProjectStore((s) => s.currentProject !== null);
  const { handleNew } = useProjectActions();
  if (collapsed) return null;
  return (
    <aside
      data-testid="projects-sidebar"
      style={{ width }}
      className="flex h-full shrink-0 flex-col border-r border-gray-200 bg-white"
    >
      <div className="flex items-center justify-between px-4 pb-2 pt-4">
        <span className="text-sm font-bold text-gray-700">Projects</span>
        <WorkspaceMenu onNew={() => void handleNew()} />
      </div>
      <ProjectName />
      {journal && hasProject && <JournalCalendar />}
      <div className="min-h-0 flex-1 overflow-y-auto px-2 py-1">
        <ProjectTree />
      </div>
      <div className="border-t border-gray-100 px-4 pb-4 pt-2">
        <button
          type="button"
          onClick={() => void handleNew()}
          className="flex items-center gap-1 text-sm text-gray-500 hover:text-[#E8861A]"
        >
          <Plus size={14} aria-hidden /> New Project
        </button>
      </div>
    </aside>
  );
}

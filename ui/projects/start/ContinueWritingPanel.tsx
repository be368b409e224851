// The Continue Writing panel: the recent projects, with pinning, removal and their backups.
import { useState, type ReactNode } from "react";
import { ChevronRight, Folder, History, LoaderCircle, Pin, X } from "lucide-react";
import logoUrl from "../../../assets/logo.png";
import { useUIStore } from "../../common/uiStore";
import { formatRelativeTime } from "./formatRelativeTime";
import { openRecentProjectReporting } from "../openRecentProject";
import { useProjectStore } from "../projectStore";
import type { RecentProjectEntry } from "../recentProjects";

export const RECENT_PANEL_COMPACT_COUNT = 3;

/**
 * Opens one recent entry. Entries without a path open as they are; the others are loaded, and a
 * load that fails changes nothing but its error box (the entry stays in the list).
 */
export function openRecentEntry(entry: RecentProjectEntry): Promise<void> {
  return openRecentProjectReporting(entry);
}

function capitalise(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function CornerButton({
  label,
  title,
  onClick,
  className,
  children,
}: {
  label: string;
  title: string;
  onClick: () => void;
  className: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={title}
      onClick={(event) => {
        // The card behind must not open the entry.
        event.stopPropagation();
        onClick();
      }}
      className={`flex h-6 w-6 items-center justify-center rounded-full border border-gray-200 bg-white shadow-sm ${className}`}
    >
      {children}
    </button>
  );
}

interface EntryCardProps {
  entry: RecentProjectEntry;
  first: boolean;
  opening: boolean;
  onOpen: () => void;
}

function EntryCard({ entry, first, opening, onOpen }: EntryCardProps) {
  const store = useProjectStore.getState;
  const progress = entry.progressPercent ?? 0;
  const words = entry.wordCount === undefined ? "— words" : `${entry.wordCount.toLocaleString()} words`;
  return (
    <li className={`relative rounded-xl border border-gray-200 bg-white ${opening ? "opacity-70" : ""}`}>
      <div className="absolute top-2 left-2 flex flex-col gap-1">
        <CornerButton
          label="Remove"
          title="Remove from list"
          onClick={() => store().removeRecentProject(entry.id)}
          className="text-gray-400 hover:border-red-200 hover:text-red-500"
        >
          <X size={12} />
        </CornerButton>
        <CornerButton
          label={`${entry.pinned ? "Unpin" : "Pin"} ${entry.name}`}
          title={entry.pinned ? "Unpin from top" : "Pin to top"}
          onClick={() => store().toggleRecentPinned(entry.id)}
          className={entry.pinned ? "text-[#E8861A]" : "text-gray-400 hover:text-[#E8861A]"}
        >
          <Pin size={12} fill={entry.pinned ? "currentColor" : "none"} />
        </CornerButton>
      </div>
      {entry.path && (
        <div className="absolute top-2 right-2">
          <CornerButton
            label="History"
            title="History & backups"
            onClick={() => useUIStore.getState().openBackupPage(entry.path)}
            className="text-gray-400 hover:text-[#E8861A]"
          >
            <History size={12} />
          </CornerButton>
        </div>
      )}
      <div
        role="button"
        tabIndex={0}
        data-testid="recent-project-entry"
        onClick={onOpen}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            onOpen();
          }
        }}
        className="flex cursor-pointer items-center gap-4 rounded-xl py-4 pr-10 pl-12 hover:bg-gray-50"
      >
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-[#FFF3E6]">
          {first ? <img src={logoUrl} alt="" className="h-8 w-8" /> : <Folder size={20} className="text-[#E8861A]" />}
        </span>
        <span className="min-w-0 flex-1">
          <span className="flex items-center gap-1.5">
            <span className="truncate font-semibold text-gray-900">{entry.name}</span>
            {entry.pinned && (
              <span title="Pinned" className="text-[#E8861A]">
                <Pin size={11} fill="currentColor" />
              </span>
            )}
          </span>
          <span className="mt-1 flex items-center gap-2 text-xs text-gray-500">
            <span className="rounded bg-gray-100 px-1.5 py-0.5 text-gray-600">{capitalise(entry.mode)}</span>
            Last edited {formatRelativeTime(entry.lastModified)}
          </span>
        </span>
        <span className="flex shrink-0 flex-col items-end gap-1">
          <span className="flex items-center gap-1 text-sm text-gray-600">
            {words} <ChevronRight size={14} className="text-gray-400" />
          </span>
          <span className="flex items-center gap-2 text-xs text-gray-500">
            <span className="h-1.5 w-16 overflow-hidden rounded-full bg-gray-100">
              <span className="block h-full rounded-full bg-[#E8861A]" style={{ width: `${progress}%` }} />
            </span>
            {progress}%
          </span>
          {opening && <LoaderCircle size={14} className="animate-spin text-[#E8861A]" />}
        </span>
      </div>
    </li>
  );
}

export function RecentProjectsPanel({ compact = false }: { compact?: boolean }) {
  const recentProjects = useProjectStore((s) => s.recentProjects);
  const [expanded, setExpanded] = useState(false);
  const [openingId, setOpeningId] = useState<string | null>(null);

  const shown = compact && !expanded ? recentProjects.slice(0, RECENT_PANEL_COMPACT_COUNT) : recentProjects;
  const open = async (entry: RecentProjectEntry) => {
    if (entry.path) setOpeningId(entry.id);
    try {
      await openRecentEntry(entry);
    } finally {
      setOpeningId(null);
    }
  };

  return (
    <section
      className={`rounded-xl border border-gray-200 bg-[#F9F9F9] p-4 shadow-sm ${compact ? "w-full" : "max-w-2xl"}`}
      aria-label="Continue Writing"
    >
      <div className="mb-3 flex items-center justify-between">
        <h2 className="font-bold text-gray-900">Continue Writing</h2>
        {compact && recentProjects.length > RECENT_PANEL_COMPACT_COUNT && (
          <button
            type="button"
            aria-label={expanded ? "Show fewer projects" : "View all projects"}
            onClick={() => setExpanded((value) => !value)}
            className="flex items-center gap-1 text-sm text-gray-600 hover:text-gray-800"
          >
            {expanded ? "Show Less" : "View All"}
            <ChevronRight size={14} className={expanded ? "rotate-90" : ""} />
          </button>
        )}
      </div>
      <div className="max-h-[28rem] overflow-y-auto">
        {shown.length === 0 ? (
          <p className="rounded-xl bg-white p-4 text-sm text-gray-500">No recent projects yet</p>
        ) : (
          <ul className="flex flex-col gap-3">
            {shown.map((entry, index) => (
              <EntryCard
                key={entry.id}
                entry={entry}
                first={index === 0}
                opening={openingId === entry.id}
                onOpen={() => void open(entry)}
              />
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}

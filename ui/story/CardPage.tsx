// The frame shared by the card pages (characters, sources): a titled page with a toolbar, a line
// shown while the list is empty, and the cards in a grid.
import type { ReactNode } from "react";
import { Trash2, type LucideIcon } from "lucide-react";

export const CARD_INPUT =
  "w-full rounded-md border border-gray-200 bg-white px-2 py-1 text-sm text-gray-900 placeholder-gray-400 outline-none focus:border-[#E8861A]";
export const CARD_PAGE_BUTTON =
  "flex items-center gap-1.5 rounded-md border border-gray-200 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50";

export interface CardPageProps {
  testId: string;
  icon: LucideIcon;
  title: string;
  description: string;
  toolbar: ReactNode;
  /** Shown instead of the grid's content while there are no cards. */
  emptyText: string | null;
  children: ReactNode;
}

export function CardPage({ testId, icon: Icon, title, description, toolbar, emptyText, children }: CardPageProps) {
  return (
    <div data-testid={testId} className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto p-6">
      <div className="flex items-center gap-2">
        <Icon size={20} aria-hidden className="text-[#E8861A]" />
        <h2 className="text-lg font-semibold text-gray-900">{title}</h2>
      </div>
      <p className="text-sm text-gray-500">{description}</p>
      {toolbar}
      {emptyText && <p className="text-sm text-gray-400">{emptyText}</p>}
      <div className="grid grid-cols-[repeat(auto-fill,minmax(320px,1fr))] gap-4">{children}</div>
    </div>
  );
}

/** One card of the grid. */
export function Card({ testId, children }: { testId: string; children: ReactNode }) {
  return (
    <section data-testid={testId} className="flex flex-col gap-2 rounded-lg border border-gray-200 bg-white p-4">
      {children}
    </section>
  );
}

export function DeleteCardButton({ title, label, locked, onDelete }: { title: string; label: string; locked: boolean; onDelete: () => void }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={label}
      disabled={locked}
      onClick={() => !locked && onDelete()}
      className="rounded-md p-1.5 text-gray-400 hover:bg-gray-100 hover:text-red-600 disabled:cursor-not-allowed disabled:opacity-50"
    >
      <Trash2 size={16} aria-hidden />
    </button>
  );
}

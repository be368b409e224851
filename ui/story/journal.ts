// Journal entries: the date label of a day, and finding a day's entry in the page tree.

export interface JournalTreeNode {
  id: string;
  label: string;
  expandable?: boolean;
  children?: readonly JournalTreeNode[];
}

const MONTHS_SHORT = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const MONTHS_LONG = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
];
export const WEEKDAY_LETTERS = ["S", "M", "T", "W", "T", "F", "S"] as const;

/** The local date as a US English medium date, as in "Feb 3, 2026". */
export function formatJournalDate(date: Date): string {
  return `${MONTHS_SHORT[date.getMonth()]} ${date.getDate()}, ${date.getFullYear()}`;
}

/** "February 2026" for the month of the date. */
export function formatMonthHeading(date: Date): string {
  return `${MONTHS_LONG[date.getMonth()]} ${date.getFullYear()}`;
}

function monthIndex(name: string): number {
  const lower = name.toLowerCase();
  const short = MONTHS_SHORT.findIndex((m) => m.toLowerCase() === lower);
  return short >= 0 ? short : MONTHS_LONG.findIndex((m) => m.toLowerCase() === lower);
}

function localDate(year: number, month: number, day: number): Date | null {
  const date = new Date(year, month, day);
  date.setFullYear(year); // years below 100 would otherwise map to 19xx
  return date.getFullYear() === year && date.getMonth() === month && date.getDate() === day ? date : null;
}

/**
 * The local day a label names, or null. Read are the calendar's own form ("Mar 5, 2026", the month
 * also written out, any case) and year-month-day ("2026-03-05"), both as local days.
 */
export function parseJournalDate(label: string): Date | null {
  const text = label.trim();
  const named = /^([A-Za-z]+)\.? (\d{1,2}), (\d{4})$/.exec(text);
  if (named) {
    const month = monthIndex(named[1]);
    return month < 0 ? null : localDate(Number(named[3]), month, Number(named[2]));
  }
  const iso = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (iso) return localDate(Number(iso[1]), Number(iso[2]) - 1, Number(iso[3]));
  return null;
}

/** Every node of the tree in preorder. */
export function flattenTree<T extends { children?: readonly T[] }>(tree: readonly T[]): T[] {
  const out: T[] = [];
  const walk = (nodes: readonly T[]) => {
    for (const node of nodes) {
      out.push(node);
      if (node.children) walk(node.children);
    }
  };
  walk(tree);
  return out;
}

/** Day label (and every label as typed) to the id of the first node in preorder that bears it. */
export function indexJournalEntries(tree: readonly JournalTreeNode[]): Map<string, string> {
  const index = new Map<string, string>();
  for (const node of flattenTree(tree)) {
    const date = parseJournalDate(node.label);
    if (date) {
      const key = formatJournalDate(date);
      if (!index.has(key)) index.set(key, node.id);
    }
    if (!index.has(node.label)) index.set(node.label, node.id);
  }
  return index;
}

/** The first folder in preorder whose label contains "entries" in any case, or null. */
export function findEntriesFolder(tree: readonly JournalTreeNode[]): string | null {
  const folder = flattenTree(tree).find((node) => node.expandable && node.label.toLowerCase().includes("entries"));
  return folder ? folder.id : null;
}

/** What a click on a day does: open the entry that the index holds, or create one with this label. */
export type DayAction = { open: string } | { create: string; parentId: string | null };

export function dayAction(tree: readonly JournalTreeNode[], day: Date): DayAction {
  const label = formatJournalDate(day);
  const existing = indexJournalEntries(tree).get(label);
  return existing !== undefined ? { open: existing } : { create: label, parentId: findEntriesFolder(tree) };
}

/** The days of the month of `shown` at local midnight, and how many empty cells come before day 1. */
export function monthDays(shown: Date): { leading: number; days: Date[] } {
  const year = shown.getFullYear();
  const month = shown.getMonth();
  const last = new Date(year, month + 1, 0).getDate();
  return {
    leading: new Date(year, month, 1).getDay(),
    days: Array.from({ length: last }, (_, i) => new Date(year, month, i + 1)),
  };
}

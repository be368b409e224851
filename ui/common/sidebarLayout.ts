// The sidebar layout, the one part of the interface state that outlives the page.
import { safeLocalStorage } from "./safeLocalStorage";

export const LAYOUT_STORAGE_KEY = "vantor-layout";
export const DEFAULT_LEFT_SIDEBAR_WIDTH = 220;
export const DEFAULT_RIGHT_SIDEBAR_WIDTH = 240;
export const MIN_SIDEBAR_WIDTH = 160;
export const MAX_SIDEBAR_WIDTH = 480;

export type SidebarSide = "left" | "right";

/** The stored record; members in this order, so the written JSON keeps it. */
export interface SidebarLayout {
  leftSidebarWidth: number;
  rightSidebarWidth: number;
  leftSidebarCollapsed: boolean;
  rightSidebarCollapsed: boolean;
}

export function defaultSidebarWidth(side: SidebarSide): number {
  return side === "left" ? DEFAULT_LEFT_SIDEBAR_WIDTH : DEFAULT_RIGHT_SIDEBAR_WIDTH;
}

/** The fallback for anything that is not a number (or NaN), else the value held to 160..480; never rounded. */
export function clampSidebarWidth(value: unknown, fallback: number): number {
  if (typeof value !== "number" || Number.isNaN(value)) return fallback;
  return Math.min(MAX_SIDEBAR_WIDTH, Math.max(MIN_SIDEBAR_WIDTH, value));
}

function defaultLayout(): SidebarLayout {
  return {
    leftSidebarWidth: DEFAULT_LEFT_SIDEBAR_WIDTH,
    rightSidebarWidth: DEFAULT_RIGHT_SIDEBAR_WIDTH,
    leftSidebarCollapsed: false,
    rightSidebarCollapsed: false,
  };
}

/** The stored layout, each member checked on its own; never fails (anything unreadable gives the defaults). */
export function loadLayout(): SidebarLayout {
  try {
    const store = safeLocalStorage();
    const text = store?.getItem(LAYOUT_STORAGE_KEY);
    if (!text) return defaultLayout();
    // A stored JSON null throws on the member reads below and so gives the defaults.
    const stored = JSON.parse(text) as Record<string, unknown>;
    return {
      leftSidebarWidth: clampSidebarWidth(stored.leftSidebarWidth ?? NaN, DEFAULT_LEFT_SIDEBAR_WIDTH),
      rightSidebarWidth: clampSidebarWidth(stored.rightSidebarWidth ?? NaN, DEFAULT_RIGHT_SIDEBAR_WIDTH),
      leftSidebarCollapsed: stored.leftSidebarCollapsed === true,
      rightSidebarCollapsed: stored.rightSidebarCollapsed === true,
    };
  } catch {
    return defaultLayout();
  }
}

/** Writes the record; a full or refused storage is ignored, as the in-memory layout stays in force. */
export function saveLayout(layout: SidebarLayout): void {
  try {
    const record: SidebarLayout = {
      leftSidebarWidth: layout.leftSidebarWidth,
      rightSidebarWidth: layout.rightSidebarWidth,
      leftSidebarCollapsed: layout.leftSidebarCollapsed,
      rightSidebarCollapsed: layout.rightSidebarCollapsed,
    };
    safeLocalStorage()?.setItem(LAYOUT_STORAGE_KEY, JSON.stringify(record));
  } catch {
    // Storage full or refused: the layout simply is not kept for the next run.
  }
}

/** Stores the four layout fields of a store state. */
export function persistLayout(state: SidebarLayout): void {
  saveLayout(state);
}

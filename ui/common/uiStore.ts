// The workspace's view state: view, mode, switches, sidebars, dialogs and prompts. The saved state
// of the project is not here: it lives in ui/projects/savedState.ts.
import { create } from "zustand";
import type { WritingModeId } from "./model";
import {
  clampSidebarWidth,
  defaultSidebarWidth,
  loadLayout,
  persistLayout,
  type SidebarSide,
} from "./sidebarLayout";

export {
  LAYOUT_STORAGE_KEY,
  DEFAULT_LEFT_SIDEBAR_WIDTH,
  DEFAULT_RIGHT_SIDEBAR_WIDTH,
  MIN_SIDEBAR_WIDTH,
  MAX_SIDEBAR_WIDTH,
  clampSidebarWidth,
  loadLayout,
  saveLayout,
  persistLayout,
} from "./sidebarLayout";
export type { SidebarLayout, SidebarSide } from "./sidebarLayout";

export type AppView = "welcome" | "editor";
export type UnsavedPromptAction = "new" | "close";

export interface UIState {
  currentView: AppView;
  writingMode: WritingModeId;
  focusMode: boolean;
  isLocked: boolean;
  columnsMode: boolean;
  leftSidebarWidth: number;
  rightSidebarWidth: number;
  leftSidebarCollapsed: boolean;
  rightSidebarCollapsed: boolean;
  findReplaceOpen: boolean;
  spellcheckEnabled: boolean;
  sessionBaselineWordCount: number;
  sessionStartTime: number;
  backupPageOpen: boolean;
  backupPageProjectPath: string | null;
  exitConfirmOpen: boolean;
  unsavedPromptAction: UnsavedPromptAction | null;

  setCurrentView: (view: AppView) => void;
  setWritingMode: (mode: WritingModeId) => void;
  toggleFocusMode: () => void;
  toggleLock: () => void;
  toggleColumnsMode: () => void;
  setFindReplaceOpen: (open: boolean) => void;
  toggleSpellcheck: () => void;
  setSessionBaselineWordCount: (words: number) => void;
  setSidebarWidth: (side: SidebarSide, width: number) => void;
  toggleSidebarCollapsed: (side: SidebarSide) => void;
  resetSidebarWidth: (side: SidebarSide) => void;
  openBackupPage: (path?: string) => void;
  closeBackupPage: () => void;
  setExitConfirmOpen: (open: boolean) => void;
  setUnsavedPromptAction: (action: UnsavedPromptAction | null) => void;
}

const widthKey = (side: SidebarSide) => (side === "left" ? "leftSidebarWidth" : "rightSidebarWidth");
const collapsedKey = (side: SidebarSide) => (side === "left" ? "leftSidebarCollapsed" : "rightSidebarCollapsed");

// Read once, when the scripts load, so the first render already has the stored sidebars.
const initialLayout = loadLayout();

export const useUIStore = create<UIState>()((set) => ({
  currentView: "welcome",
  writingMode: "book",
  focusMode: false,
  isLocked: false,
  columnsMode: false,
  leftSidebarWidth: initialLayout.leftSidebarWidth,
  rightSidebarWidth: initialLayout.rightSidebarWidth,
  leftSidebarCollapsed: initialLayout.leftSidebarCollapsed,
  rightSidebarCollapsed: initialLayout.rightSidebarCollapsed,
  findReplaceOpen: false,
  spellcheckEnabled: true,
  sessionBaselineWordCount: 0,
  sessionStartTime: Date.now(),
  backupPageOpen: false,
  backupPageProjectPath: null,
  exitConfirmOpen: false,
  unsavedPromptAction: null,

  setCurrentView: (view) => set({ currentView: view }),
  setWritingMode: (mode) => set({ writingMode: mode }),
  toggleFocusMode: () => set((s) => ({ focusMode: !s.focusMode })),
  toggleLock: () => set((s) => ({ isLocked: !s.isLocked })),
  toggleColumnsMode: () => set((s) => ({ columnsMode: !s.columnsMode })),
  setFindReplaceOpen: (open) => set({ findReplaceOpen: open }),
  toggleSpellcheck: () => set((s) => ({ spellcheckEnabled: !s.spellcheckEnabled })),
  setSessionBaselineWordCount: (words) => set({ sessionBaselineWordCount: words }),
  // Every layout action writes the layout within the same update, so the stored widths are the clamped ones.
  setSidebarWidth: (side, width) =>
    set((s) => {
      const next = { ...s, [widthKey(side)]: clampSidebarWidth(width, defaultSidebarWidth(side)) };
      persistLayout(next);
      return next;
    }),
  toggleSidebarCollapsed: (side) =>
    set((s) => {
      const next = { ...s, [collapsedKey(side)]: !s[collapsedKey(side)] };
      persistLayout(next);
      return next;
    }),
  resetSidebarWidth: (side) =>
    set((s) => {
      const next = { ...s, [widthKey(side)]: defaultSidebarWidth(side) };
      persistLayout(next);
      return next;
    }),
  openBackupPage: (path) => set({ backupPageOpen: true, backupPageProjectPath: path ?? null }),
  closeBackupPage: () => set({ backupPageOpen: false, backupPageProjectPath: null }),
  setExitConfirmOpen: (open) => set({ exitConfirmOpen: open }),
  setUnsavedPromptAction: (action) => set({ unsavedPromptAction: action }),
}));

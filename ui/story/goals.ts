// The figures of the goals and statistics page: target, progress, session words, pages,
// the 14-day word history with its streak, and the words of every document.
import { localDateKey, localDayBefore } from "../common/dates";

export const GOALS_NODE_ID = "goalsStats";
export const DEFAULT_WORD_TARGET = 50_000;
export const WORDS_PER_PAGE = 300;
export const HISTORY_DAYS = 14;
export const HISTORY_BAR_MAX_HEIGHT = 64;
const BAR_MIN_HEIGHT = 3;
const BAR_EMPTY_HEIGHT = 2;

/** The tree as these figures need it. */
export interface GoalsTreeNode {
  id: string;
  label: string;
  children?: readonly GoalsTreeNode[];
}

/** A goals page: the id "goalsStats", or a label containing "goals" in any case. */
export function isGoalsNode(node: Pick<GoalsTreeNode, "id" | "label">): boolean {
  return node.id === GOALS_NODE_ID || node.label.toLowerCase().includes("goals");
}

/** The ids of every goals page of the tree, parents before children. */
export function collectGoalsNodeIds(tree: readonly GoalsTreeNode[]): Set<string> {
  const ids = new Set<string>();
  const walk = (nodes: readonly GoalsTreeNode[]) => {
    for (const node of nodes) {
      if (isGoalsNode(node)) ids.add(node.id);
      if (node.children) walk(node.children);
    }
  };
  walk(tree);
  return ids;
}

function historyNumber(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isFinite(value) ? value : undefined;
  if (typeof value === "boolean") return value ? 1 : 0;
  if (value === null) return 0;
  if (typeof value === "string") {
    const n = Number(value); // blank gives 0; white space around a number is allowed
    return Number.isFinite(n) ? n : undefined;
  }
  return undefined;
}

/** Local date key to word total; anything unreadable gives an empty map. Never throws. */
export function parseWordHistory(text: string | undefined | null): Map<string, number> {
  const history = new Map<string, number>();
  if (!text) return history;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return history;
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) return history;
  for (const [key, raw] of Object.entries(value as Record<string, unknown>)) {
    const n = historyNumber(raw);
    if (n !== undefined) history.set(key, n);
  }
  return history;
}

/** Words of the day `days` before today; days are counted on the local calendar. */
function wordsOn(history: ReadonlyMap<string, number>, today: Date, days: number): number {
  return history.get(localDateKey(localDayBefore(today, days))) ?? 0;
}

/** Consecutive days with words, from today when today has words, else from yesterday. */
export function computeStreak(history: ReadonlyMap<string, number>, today: Date): number {
  let k = wordsOn(history, today, 0) > 0 ? 0 : 1;
  let streak = 0;
  // Only days in the history can have words, so the walk ends within its size.
  while (streak <= history.size && wordsOn(history, today, k) > 0) {
    streak++;
    k++;
  }
  return streak;
}

/** The text the target field and figures start from: the stored target, or "50000" while absent. */
export function targetText(stored: string | undefined): string {
  return stored ?? String(DEFAULT_WORD_TARGET);
}

/** The whole number at the start of the text when it is greater than 0, else 50,000. */
export function effectiveTarget(text: string | undefined): number {
  const match = /^\s*([+-]?)(\d+)/.exec(text ?? "");
  if (!match || match[1] === "-") return DEFAULT_WORD_TARGET;
  const n = Number(match[2]);
  return Number.isFinite(n) && n > 0 ? n : DEFAULT_WORD_TARGET;
}

/** Whether the number field can show the text: a plain decimal number, as a number input accepts. */
export function isValidNumberText(text: string): boolean {
  return /^-?(?:\d+(?:\.\d+)?|\.\d+)(?:[eE][+-]?\d+)?$/.test(text);
}

/** Total against target in whole percent, halves up, at most 100. */
export function progressPercent(total: number, target: number): number {
  if (!(target > 0)) return 0;
  return Math.min(100, Math.round((total / target) * 100));
}

export function estimatedPages(total: number): number {
  return total > 0 ? Math.ceil(total / WORDS_PER_PAGE) : 0;
}

export interface ChartDay {
  date: Date;
  key: string;
  words: number;
  height: number;
}

/** The 14 days up to today, oldest first, each with its words and bar height. */
export function chartDays(history: ReadonlyMap<string, number>, today: Date): ChartDay[] {
  const days = Array.from({ length: HISTORY_DAYS }, (_, i) => {
    const date = localDayBefore(today, HISTORY_DAYS - 1 - i);
    const key = localDateKey(date);
    return { date, key, words: history.get(key) ?? 0, height: BAR_EMPTY_HEIGHT };
  });
  const scale = Math.max(1, ...days.map((d) => d.words));
  for (const day of days) {
    if (day.words > 0) day.height = Math.max(BAR_MIN_HEIGHT, Math.round((day.words / scale) * HISTORY_BAR_MAX_HEIGHT));
  }
  return days;
}

export interface DocumentRow {
  id: string;
  title: string;
  words: number;
}

export interface GoalsInput {
  tree: readonly GoalsTreeNode[];
  documents: ReadonlyMap<string, { title?: string; content: string } | undefined>;
  /** The word count of one page's stored content. */
  countWords: (content: string) => number;
  wordTarget: string | undefined;
  wordHistory: string | undefined;
  sessionBaseline: number;
  today: Date;
}

export interface GoalsFigures {
  rows: DocumentRow[];
  total: number;
  targetText: string;
  target: number;
  percent: number;
  sessionWords: number;
  pages: number;
  hasHistory: boolean;
  days: ChartDay[];
  streak: number;
}

export function computeGoalsFigures(input: GoalsInput): GoalsFigures {
  const goalsIds = collectGoalsNodeIds(input.tree);
  const rows: DocumentRow[] = [];
  for (const [id, doc] of input.documents) {
    if (goalsIds.has(id) || !doc) continue;
    const title = typeof doc.title === "string" ? doc.title.trim() : "";
    rows.push({ id, title: title || "Untitled", words: input.countWords(doc.content ?? "") });
  }
  rows.sort((a, b) => b.words - a.words); // stable: equal counts keep the map's order
  const total = rows.reduce((sum, row) => sum + row.words, 0);
  const text = targetText(input.wordTarget);
  const target = effectiveTarget(text);
  const history = parseWordHistory(input.wordHistory);
  return {
    rows,
    total,
    targetText: text,
    target,
    percent: progressPercent(total, target),
    sessionWords: Math.max(0, total - (Number.isFinite(input.sessionBaseline) ? input.sessionBaseline : 0)),
    pages: estimatedPages(total),
    hasHistory: history.size > 0,
    days: chartDays(history, input.today),
    streak: computeStreak(history, input.today),
  };
}

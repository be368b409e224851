import { afterEach, describe, expect, it } from "vitest";
import {
  chartDays,
  collectGoalsNodeIds,
  computeGoalsFigures,
  computeStreak,
  effectiveTarget,
  estimatedPages,
  isValidNumberText,
  parseWordHistory,
  progressPercent,
  type GoalsInput,
} from "./goals";

const day = (y: number, m: number, d: number) => new Date(y, m - 1, d, 10, 0, 0);
const history = (entries: Record<string, number>) => new Map(Object.entries(entries));

describe("word target", () => {
  it.each([
    [undefined, 50_000],
    ["50000", 50_000],
    ["2500.7", 2_500],
    ["12abc", 12],
    ["  +40", 40],
    ["", 50_000],
    ["0", 50_000],
    ["-300", 50_000],
    ["abc", 50_000],
    ["1e5", 1],
    ["9".repeat(400), 50_000],
  ])("%j gives %d", (text, target) => {
    expect(effectiveTarget(text)).toBe(target);
  });

  it("the field shows only plain decimal numbers", () => {
    for (const text of ["50000", "0", "-300", "2500.7", ".5", "1e5"]) expect(isValidNumberText(text), text).toBe(true);
    for (const text of ["", "abc", "12abc", " 5", "5.", "+5"]) expect(isValidNumberText(text), text).toBe(false);
  });
});

describe("progress and pages", () => {
  it.each([
    [0, 50_000, 0],
    [29, 200, 14],
    [1, 200, 1], // 0.5 rounds up
    [60_000, 50_000, 100],
    [10, 0, 0], // never divides by zero
    [10, Number.NaN, 0],
  ])("%d of %d is %d%%", (total, target, percent) => {
    expect(progressPercent(total, target)).toBe(percent);
  });

  it.each([
    [0, 0],
    [1, 1],
    [300, 1],
    [301, 2],
  ])("%d words make %d pages", (words, pages) => {
    expect(estimatedPages(words)).toBe(pages);
  });
});

describe("word history", () => {
  it("reads numbers, numeric texts and booleans, and drops the rest", () => {
    const map = parseWordHistory('{"a":5,"b":" 7 ","c":"","d":"x","e":true,"f":false,"g":null,"h":[1],"i":{"x":1}}');
    expect(Object.fromEntries(map)).toEqual({ a: 5, b: 7, c: 0, e: 1, f: 0, g: 0 });
  });

  it.each([undefined, "", "not json", "null", "[1,2]", "42", '"text"'])("%j is an empty history", (text) => {
    expect(parseWordHistory(text).size).toBe(0);
  });
});

describe("streak", () => {
  it.each([
    ["today only", { "2026-03-10": 5 }, 1],
    ["five days before an empty today", { "2026-03-05": 1, "2026-03-06": 1, "2026-03-07": 1, "2026-03-08": 1, "2026-03-09": 1 }, 5],
    ["only the day before yesterday", { "2026-03-08": 9 }, 0],
    ["a zero ends it", { "2026-03-10": 5, "2026-03-09": 0, "2026-03-08": 5 }, 1],
    ["a negative total is no words", { "2026-03-10": -1 }, 0],
  ])("%s", (_what, entries, streak) => {
    expect(computeStreak(history(entries), day(2026, 3, 10))).toBe(streak);
  });

  it("runs back over a month end and a year end, beyond the chart's 14 days", () => {
    const entries: Record<string, number> = {};
    for (let i = 0; i < 30; i++) {
      const d = new Date(2026, 0, 10 - i);
      entries[`${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`] = 100;
    }
    expect(entries["2025-12-31"]).toBe(100);
    expect(computeStreak(history(entries), day(2026, 1, 10))).toBe(30);
  });
});

describe("across a daylight-saving change", () => {
  const previousTz = process.env.TZ;
  afterEach(() => {
    process.env.TZ = previousTz;
  });

  it.each(["America/New_York", "Europe/Berlin", "Australia/Sydney"])("in %s no day is skipped or repeated", (tz) => {
    process.env.TZ = tz;
    expect(new Date(2026, 0, 15).getTimezoneOffset()).not.toBe(new Date(2026, 6, 15).getTimezoneOffset());
    // Just after midnight after a spring change and late in the evening after an autumn one: there
    // subtracting 24-hour periods would skip or repeat a day.
    const moments = [
      [2026, 2, 10, 0, 30], [2026, 10, 5, 23, 30], // New York
      [2026, 2, 31, 0, 30], [2026, 9, 27, 23, 30], // Berlin
      [2026, 9, 6, 0, 30], [2026, 3, 7, 23, 30], // Sydney
    ] as const;
    for (const [y, m, d, h, min] of moments) {
      const today = new Date(y, m, d, h, min);
      const keys = chartDays(new Map(), today).map((d) => d.key);
      expect(new Set(keys).size).toBe(14);
      const entries = Object.fromEntries(keys.map((k) => [k, 1]));
      expect(computeStreak(history(entries), today)).toBe(14);
      for (let i = 1; i < keys.length; i++) {
        const [a, b] = [keys[i - 1], keys[i]].map((k) => new Date(`${k}T12:00:00Z`).getTime());
        expect(b - a).toBe(86_400_000);
      }
    }
  });
});

describe("chart", () => {
  it.each([
    [day(2026, 3, 1), "2026-02-16"],
    [day(2028, 3, 1), "2028-02-17"],
    [day(2026, 1, 5), "2025-12-23"],
  ])("on %s starts on %s and ends today", (today, first) => {
    const days = chartDays(new Map(), today);
    expect(days).toHaveLength(14);
    expect(days[0].key).toBe(first);
    expect(days[13].date.getDate()).toBe(today.getDate());
  });

  it("scales to the largest of the 14 days: 64 px, at least 3 px with words, 2 px without", () => {
    const today = day(2026, 3, 14);
    const days = chartDays(history({ "2026-03-14": 10_000, "2026-03-13": 50, "2026-03-12": 5_000, "2026-01-01": 999_999 }), today);
    const height = (key: string) => days.find((d) => d.key === key)!.height;
    expect(height("2026-03-14")).toBe(64);
    expect(height("2026-03-13")).toBe(3);
    expect(height("2026-03-12")).toBe(32);
    expect(height("2026-03-11")).toBe(2);
  });

  it("a history of zeros scales by 1 and draws only grey bars", () => {
    const days = chartDays(history({ "2026-03-14": 0 }), day(2026, 3, 14));
    expect(days.every((d) => d.height === 2 && Number.isFinite(d.height))).toBe(true);
  });
});

describe("computeGoalsFigures", () => {
  const words = (content: string) => (content.trim() === "" ? 0 : content.trim().split(/\s+/).length);
  const input = (over: Partial<GoalsInput> = {}): GoalsInput => ({
    tree: [
      { id: "goalsStats", label: "Stats", children: [{ id: "under", label: "Notes" }] },
      { id: "g2", label: "Daily GOALS" },
      { id: "a", label: "Goal" },
    ],
    documents: new Map([
      ["goalsStats", { title: "Stats", content: "one two three" }],
      ["under", { title: "  Notes  ", content: "a b" }],
      ["g2", { title: "x", content: "four five" }],
      ["a", { title: "   ", content: "a b" }],
      ["gone", { title: "Old", content: "a b c d" }],
    ]),
    countWords: words,
    wordTarget: undefined,
    wordHistory: undefined,
    sessionBaseline: 0,
    today: day(2026, 3, 14),
    ...over,
  });

  it("leaves goals pages out, lists the rest by words with stable ties, and titles blanks Untitled", () => {
    const f = computeGoalsFigures(input());
    expect(f.rows.map((r) => [r.id, r.title, r.words])).toEqual([
      ["gone", "Old", 4],
      ["under", "Notes", 2],
      ["a", "Untitled", 2],
    ]);
    expect(f.total).toBe(8);
    expect(f.targetText).toBe("50000");
    expect(f.target).toBe(50_000);
    expect(f.pages).toBe(1);
    expect(f.hasHistory).toBe(false);
  });

  it("never shows negative session words", () => {
    expect(computeGoalsFigures(input({ sessionBaseline: 100 })).sessionWords).toBe(0);
    expect(computeGoalsFigures(input({ sessionBaseline: 3 })).sessionWords).toBe(5);
  });

  it("keeps an empty stored target empty and counts against 50,000", () => {
    const f = computeGoalsFigures(input({ wordTarget: "" }));
    expect([f.targetText, f.target]).toEqual(["", 50_000]);
  });

  it("collects goals pages parents first, children of a goals page only when they are one", () => {
    expect([...collectGoalsNodeIds(input().tree)]).toEqual(["goalsStats", "g2"]);
    expect([...collectGoalsNodeIds([{ id: "x", label: "goalsetting", children: [{ id: "y", label: "My goals" }] }])]).toEqual(["x", "y"]);
  });
});

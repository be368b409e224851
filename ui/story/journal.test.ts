import { describe, expect, it } from "vitest";
import { dayAction, findEntriesFolder, formatJournalDate, indexJournalEntries, monthDays, parseJournalDate, type JournalTreeNode } from "./journal";

const tree: JournalTreeNode[] = [
  {
    id: "entries",
    label: "Entries",
    expandable: true,
    children: [
      { id: "today", label: "Today" },
      { id: "mar5", label: "Mar 5, 2026" },
    ],
  },
  { id: "again", label: "Mar 5, 2026" },
  { id: "iso", label: "2026-03-06" },
  { id: "long", label: "march 7, 2026" },
  { id: "folder-date", label: "Mar 8, 2026", expandable: true, children: [] },
];

describe("journal dates", () => {
  it("writes the US English medium date and reads it back as the same local day", () => {
    const date = new Date(2026, 1, 3, 23, 59);
    expect(formatJournalDate(date)).toBe("Feb 3, 2026");
    const back = parseJournalDate("Feb 3, 2026")!;
    expect([back.getFullYear(), back.getMonth(), back.getDate(), back.getHours()]).toEqual([2026, 1, 3, 0]);
  });

  it.each(["Today", "Chapter 1", "Feb 30, 2026", "2026-13-01", "Feb 3 2026", ""])("%j is no date", (label) => {
    expect(parseJournalDate(label)).toBeNull();
  });
});

describe("indexJournalEntries", () => {
  const index = indexJournalEntries(tree);

  it("keys every node by its day label and its own label; the first in preorder wins", () => {
    expect(index.get("Mar 5, 2026")).toBe("mar5");
    expect(index.get("Mar 6, 2026")).toBe("iso");
    expect(index.get("2026-03-06")).toBe("iso");
    expect(index.get("Mar 7, 2026")).toBe("long");
    expect(index.get("Mar 8, 2026")).toBe("folder-date");
    expect(index.get("Today")).toBe("today");
    expect(index.get("Entries")).toBe("entries");
  });

  it("a day's date key comes before another node's identical label", () => {
    const t = [{ id: "a", label: "2026-03-09" }, { id: "b", label: "Mar 9, 2026" }];
    expect(indexJournalEntries(t).get("Mar 9, 2026")).toBe("a");
  });
});

describe("a click on a day", () => {
  it("opens the day's entry, or creates one in the first entries folder, else at the top level", () => {
    expect(dayAction(tree, new Date(2026, 2, 5))).toEqual({ open: "mar5" });
    expect(dayAction(tree, new Date(2026, 2, 9))).toEqual({ create: "Mar 9, 2026", parentId: "entries" });
    expect(dayAction([{ id: "p", label: "Prompts" }], new Date(2026, 2, 9))).toEqual({ create: "Mar 9, 2026", parentId: null });
  });

  it("finds the entries folder inside other nodes, and only folders", () => {
    const nested: JournalTreeNode[] = [
      { id: "entries-page", label: "Old entries" },
      { id: "top", label: "Top", expandable: true, children: [{ id: "deep", label: "My ENTRIES", expandable: true }] },
    ];
    expect(findEntriesFolder(nested)).toBe("deep");
  });
});

describe("monthDays", () => {
  it.each([
    [new Date(2026, 1, 1), 0, 28], // February 2026 starts on a Sunday
    [new Date(2028, 1, 1), 2, 29], // leap February
    [new Date(2026, 7, 1), 6, 31], // August 2026 starts on a Saturday
  ])("%s has %d empty cells and %d days", (month, leading, count) => {
    const { leading: l, days } = monthDays(month);
    expect([l, days.length]).toEqual([leading, count]);
    expect(days.every((d, i) => d.getDate() === i + 1 && d.getHours() === 0)).toBe(true);
  });
});

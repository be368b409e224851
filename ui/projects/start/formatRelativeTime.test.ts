import { describe, expect, it } from "vitest";
import { formatRelativeTime } from "./formatRelativeTime";

const now = new Date("2026-03-10T12:00:00Z");
const ago = (ms: number) => new Date(now.getTime() - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;

describe("formatRelativeTime", () => {
  it.each([
    [ago(30_000), "Just now"],
    [ago(-HOUR), "Just now"],
    [ago(MIN), "1 minute ago"],
    [ago(59 * MIN + 59_000), "59 minutes ago"],
    [ago(HOUR), "1 hour ago"],
    [ago(23 * HOUR), "23 hours ago"],
    [ago(24 * HOUR), "Yesterday"],
    [ago(47 * HOUR), "Yesterday"],
    [ago(48 * HOUR), "2 days ago"],
    ["2026-03-09", "Yesterday"],
    ["not a date", "not a date"],
  ])("%s gives %s", (value, expected) => {
    expect(formatRelativeTime(value, now)).toBe(expected);
  });

  it("writes older dates short, with the year only when it is another year", () => {
    const sameYear = formatRelativeTime(ago(7 * 24 * HOUR), now);
    expect(sameYear).toBe(new Date(ago(7 * 24 * HOUR)).toLocaleDateString(undefined, { month: "short", day: "numeric" }));
    expect(formatRelativeTime("2024-12-12", now)).toMatch(/2024/);
  });
});

import { afterAll, describe, expect, it } from "vitest";
import { localDateKey, localDateKeyDaysBefore, utcDateString } from "./dates";

// A zone with daylight-saving changes, set before the table's dates are built;
// Node reads TZ again when it changes.
const savedTz = process.env.TZ;
process.env.TZ = "America/New_York";
afterAll(() => {
  if (savedTz === undefined) delete process.env.TZ;
  else process.env.TZ = savedTz;
});

describe("date keys", () => {
  it("writes local keys with two-digit month and day", () => {
    expect(localDateKey(new Date(2026, 0, 5, 23, 59))).toBe("2026-01-05");
  });

  it.each([
    // 00:30 on the day after the spring change: a 24-hour step would land on 7 March.
    [new Date(2026, 2, 9, 0, 30), 1, "2026-03-08"],
    // 23:30 on the day of the autumn change: a 24-hour step would repeat 1 November.
    [new Date(2026, 10, 1, 23, 30), 1, "2026-10-31"],
    [new Date(2026, 2, 1, 12), 1, "2026-02-28"],
    [new Date(2024, 2, 1, 12), 1, "2024-02-29"],
    [new Date(2026, 0, 1, 0, 5), 13, "2025-12-19"],
  ])("the day %d before %s is %s", (date, days, key) => {
    expect(localDateKeyDaysBefore(date, days)).toBe(key);
  });

  it("walks fourteen distinct consecutive days across a change", () => {
    const today = new Date(2026, 2, 15, 0, 10);
    const keys = Array.from({ length: 14 }, (_, i) => localDateKeyDaysBefore(today, 13 - i));
    expect(new Set(keys).size).toBe(14);
    expect(keys[0]).toBe("2026-03-02");
    expect(keys[13]).toBe("2026-03-15");
  });

  it("takes the UTC date for project records", () => {
    // 00:30 local in a zone east of UTC is still the previous day in UTC.
    expect(utcDateString(new Date("2026-03-10T23:30:00.000Z"))).toBe("2026-03-10");
  });
});

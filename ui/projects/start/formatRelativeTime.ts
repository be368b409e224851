// How long ago a project was last edited, as the start screen lists it.

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;

function plural(count: number, unit: string): string {
  return `${count} ${unit}${count === 1 ? "" : "s"} ago`;
}

/**
 * "Just now", "n minutes ago", "n hours ago", "Yesterday", "n days ago", else a short date (with
 * the year only when it is not this year). A date alone counts from midnight UTC; a value that is
 * not a date, or any failure, gives the value back unchanged.
 */
export function formatRelativeTime(value: string, now: Date = new Date()): string {
  try {
    const date = new Date(DATE_ONLY.test(value) ? `${value}T00:00:00Z` : value);
    const time = date.getTime();
    if (Number.isNaN(time)) return value;
    const elapsed = now.getTime() - time;
    const minutes = Math.floor(elapsed / MINUTE);
    const hours = Math.floor(elapsed / HOUR);
    const days = Math.floor(elapsed / DAY);
    if (minutes < 1) return "Just now";
    if (minutes < 60) return plural(minutes, "minute");
    if (hours < 24) return plural(hours, "hour");
    if (days === 1) return "Yesterday";
    if (days < 7) return `${days} days ago`;
    const options: Intl.DateTimeFormatOptions = { month: "short", day: "numeric" };
    if (date.getFullYear() !== now.getFullYear()) options.year = "numeric";
    return date.toLocaleDateString(undefined, options);
  } catch {
    return value;
  }
}

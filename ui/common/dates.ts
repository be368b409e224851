// Date texts of projects: the UTC day of a project record and the local day
// keys of the word history.

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

/** Year-month-day of the date in UTC: the first ten characters of its ISO-8601 form. */
export function utcDateString(date: Date = new Date()): string {
  return date.toISOString().slice(0, 10);
}

/** Year-month-day of the date in local time, month and day with two digits. */
export function localDateKey(date: Date): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/**
 * The local calendar day `days` days before `date` (negative: after it), at local noon.
 * Steps by calendar day rather than by 24-hour periods, so a daylight-saving
 * change can neither skip nor repeat a day.
 */
export function localDayBefore(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() - days, 12, 0, 0, 0);
}

/** `localDateKey` of the day `days` days before `date`. */
export function localDateKeyDaysBefore(date: Date, days: number): string {
  return localDateKey(localDayBefore(date, days));
}

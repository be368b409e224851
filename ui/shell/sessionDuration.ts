// The top bar's session clock text.

/** "2h 5m" from one hour on, else "0m" … "59m"; negative or non-finite spans read as 0m. */
export function formatSessionDuration(milliseconds: number): string {
  const span = Number.isFinite(milliseconds) && milliseconds > 0 ? milliseconds : 0;
  const minutes = Math.floor(span / 60_000);
  const hours = Math.floor(minutes / 60);
  return hours > 0 ? `${hours}h ${minutes % 60}m` : `${minutes}m`;
}

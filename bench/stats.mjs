// Figures from a list of timings.

/** The q-quantile (0..1) of `values`, by the nearest rank below. */
export function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

/** Count, median, 95th percentile and worst of `samples`; to a tenth of a millisecond when `rounded`. */
export function summary(samples, { rounded = false } = {}) {
  const round = (n) => (rounded ? Math.round(n * 10) / 10 : n);
  return {
    count: samples.length,
    medianMs: round(quantile(samples, 0.5)),
    p95Ms: round(quantile(samples, 0.95)),
    worstMs: round(Math.max(...samples)),
  };
}

/** The median of `values`: the middle one, or the mean of the middle two. */
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Median, least and most of `values`, in whole milliseconds. */
export function medianRange(values) {
  return { medianMs: Math.round(median(values)), minMs: Math.round(Math.min(...values)), maxMs: Math.round(Math.max(...values)) };
}

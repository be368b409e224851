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

// The steps of a save as User Timing measures named "quillary:save-<step>", for the developer
// tools and the save benchmark. Only the latest of each name is kept.

export function measureSaveStep(step: string, start: number): void {
  if (typeof performance === "undefined" || typeof performance.measure !== "function") return;
  const name = `quillary:save-${step}`;
  performance.clearMeasures(name);
  performance.measure(name, { start, end: performance.now() });
}

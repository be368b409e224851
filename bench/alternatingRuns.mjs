// Two variants measured in turn, which one goes first alternating by round, so neither always
// starts on a warmer machine.

/**
 * `runs` rounds of `measure(name)` for both names, each round's figures printed to stderr as they
 * come; gives each name's figures in round order.
 */
export async function alternatingRuns(runs, [first, second], measure) {
  const results = { [first]: [], [second]: [] };
  for (let run = 0; run < runs; run++) {
    for (const which of run % 2 ? [second, first] : [first, second]) {
      const figures = await measure(which);
      results[which].push(figures);
      process.stderr.write(`run ${run + 1} ${which}: ${JSON.stringify(figures)}\n`);
    }
  }
  return results;
}

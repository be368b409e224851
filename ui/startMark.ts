// Imported first by the main module: marks when the entry script's modules begin to run, so the
// start-up benchmark (bench/startup.mjs) can tell fetching and parsing from running them.
performance.mark("entry-started");

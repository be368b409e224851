#!/usr/bin/env bash
# Runs every window benchmark in one go, each printing its figures beside the reference it measures in
# the same run (and the ratio), with the machine's load before and after each. Runs inside a private
# network namespace (the fake servers use fixed ports) and its own Xvfb display and D-Bus session.
#
#   bash bench/run.sh              # everything
#   BENCH_ONLY="startup bigproject" bash bench/run.sh
#
# Programs: build/ (release) for start-up and saving, build-release-hooks/ (release with the test
# hooks, for the open dialog's answer; built by bench/bigproject.mjs when missing) for the big project,
# build-test/ (test hooks and local service hosts) for the benchmarks that talk to the fake services
# or were measured with it. Build build/ and build-test/ first as in scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

if [ -z "${QUILLARY_BENCH_INSIDE:-}" ]; then
  exec unshare --net -- env QUILLARY_BENCH_INSIDE=1 bash -c \
    'ip link set lo up && exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash bench/run.sh'
fi

release=$repo/build/quillary
hooks=$repo/build-release-hooks/quillary
testing=$repo/build-test/quillary
for program in "$release" "$testing"; do
  if [ ! -x "$program" ]; then
    echo "bench/run.sh: $program is missing; build it first (see scripts/test.sh)" >&2
    exit 2
  fi
done

# name | program | command. The AI benchmark signs in, so it gets a D-Bus session of its own, where
# tests/e2e/run.sh starts an unlocked keyring: in the shared session an earlier program has already
# had a locked Secret Service started by D-Bus activation, which refuses to store the token.
benchmarks=(
  "startup|$release|node bench/startup.mjs"
  "bigproject|$hooks|node bench/bigproject.mjs"
  "save|$release|node bench/save.mjs"
  "ai|$testing|dbus-run-session -- bash tests/e2e/run.sh bench/ai.mjs"
  "sheet_grid|$testing|node bench/sheet_grid.mjs"
  "importExport|$testing|node bench/importExport.mjs"
  "repaint|$testing|node bench/repaint.mjs"
)
# The folder-save benchmark, once it is there.
for file in bench/folder*.mjs; do
  [ -e "$file" ] && benchmarks+=("$(basename "$file" .mjs)|$release|node $file")
done

load() { cut -d' ' -f1-3 /proc/loadavg; }
failed=()
for entry in "${benchmarks[@]}"; do
  IFS='|' read -r name program command <<<"$entry"
  if [ -n "${BENCH_ONLY:-}" ] && [[ " $BENCH_ONLY " != *" $name "* ]]; then continue; fi
  echo "=== $name ($command, $(basename "$(dirname "$program")")) — load before: $(load)"
  if ! QUILLARY_BIN=$program $command 2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e '^GNOME_KEYRING' >&2); then
    failed+=("$name")
  fi
  echo "=== $name done — load after: $(load)"
  echo
done

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(load)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi

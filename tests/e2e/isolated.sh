#!/usr/bin/env bash
# Runs end-to-end test files in a session of their own: called inside a fresh network namespace
# (its own loopback, so the fake servers' fixed ports and the driver's ports are its own), it
# brings the loopback up, starts a display of its own and a private D-Bus session, and hands over
# to run.sh (which adds the Secret Service). The temporary folders live under a TMPDIR of its own.
#   unshare --net -- bash tests/e2e/isolated.sh tests/e2e/FILE.test.mjs
set -euo pipefail
cd "$(dirname "$0")/../.."

ip link set lo up

private_tmp=$(mktemp -d -t quillary-e2e-run-XXXXXX)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$private_tmp"
}
trap cleanup EXIT

# Xvfb picks a free display number itself (-displayfd), so runs started at the same moment never
# race for one.
mkfifo "$private_tmp/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$private_tmp/display" >"$private_tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 display <"$private_tmp/display"; then
  echo "Xvfb did not start:" >&2
  cat "$private_tmp/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$display"
unset XAUTHORITY
export TMPDIR="$private_tmp"
dbus-run-session -- bash tests/e2e/run.sh "$@"

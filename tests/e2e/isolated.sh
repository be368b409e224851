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
reserved=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$private_tmp"
  if [ -n "$reserved" ]; then rmdir "$reserved" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A display number of its own. Xvfb's own choice (-displayfd) is not safe here: the X sockets it
# tries are per network namespace, so two runs could take one number and share its keymap file.
# A run reserves a number by making /tmp/.quillary-e2e-display-N (mkdir is atomic) and takes
# only one no X server holds (/tmp/.X<N>-lock); numbers from 200 leave xvfb-run -a's (99 on) alone.
display=""
for n in $(seq 200 999); do
  [ -e "/tmp/.X$n-lock" ] && continue
  if mkdir "/tmp/.quillary-e2e-display-$n" 2>/dev/null; then display=$n; break; fi
done
if [ -z "$display" ]; then echo "no free display number" >&2; exit 2; fi
reserved="/tmp/.quillary-e2e-display-$display"
mkfifo "$private_tmp/display"
# -displayfd with a given number reports when the server is ready.
Xvfb ":$display" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$private_tmp/display" >"$private_tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 ready <"$private_tmp/display" || [ "$ready" != "$display" ]; then
  echo "Xvfb did not start on :$display:" >&2
  cat "$private_tmp/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$display"
unset XAUTHORITY
export TMPDIR="$private_tmp"
# The session's own services (the accessibility bus, the keyring) keep their sockets in a runtime
# folder of this run: without one the accessibility bus takes ~/.cache/at-spi/bus_<display>, which
# every run on the machine shares, and a stale bus there left programs hanging at start.
export XDG_RUNTIME_DIR="$private_tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- bash tests/e2e/run.sh "$@"

#!/usr/bin/env bash
# Runs the end-to-end tests against the real program. Needs a display and a
# private D-Bus session, for example:
#   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash tests/e2e/run.sh
# QUILLARY_BIN names the program (default build/quillary); extra arguments go to
# the test runner (e.g. one test file).
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "tests/e2e/run.sh needs DISPLAY and a D-Bus session (run it under xvfb-run and dbus-run-session)" >&2
  exit 2
fi

# A Secret Service for the token tests, in this D-Bus session only, unlocked
# with a throwaway password read from standard input. Its keyring lives in a
# temporary home so the tests leave nothing in the real one.
keyring_home=$(mktemp -d)
chmod 700 "$keyring_home"
keyring_pid=""
cleanup() {
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; fi
  rm -rf "$keyring_home"
}
trap cleanup EXIT
exec 3< <(printf 'test')
HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home" \
  gnome-keyring-daemon --foreground --unlock --components=secrets <&3 >/dev/null 2>&1 &
keyring_pid=$!
exec 3<&-
for _ in $(seq 50); do
  if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true; then
    break
  fi
  sleep 0.1
done
if ! kill -0 "$keyring_pid" 2>/dev/null; then
  echo "gnome-keyring-daemon did not start; the token tests will fail" >&2
  keyring_pid=""
fi

# The tests reach the page through WebDriver, not the accessibility bus: without the bridge the
# program never waits for the bus's registry, whose start in a fresh session can stall for
# minutes on a loaded machine (the program then hangs at start).
export NO_AT_BRIDGE=1

if [ $# -gt 0 ]; then
  files=("$@")
else
  files=(tests/e2e/*.test.mjs)
fi
node --test --test-concurrency=1 "${files[@]}"

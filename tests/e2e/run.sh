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
# with a throwaway password read from standard input.
keyring_pid=""
stop_keyring() { [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true; }
trap stop_keyring EXIT
exec 3< <(printf 'test')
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

if [ $# -gt 0 ]; then
  files=("$@")
else
  files=(tests/e2e/*.test.mjs)
fi
node --test --test-concurrency=1 "${files[@]}"

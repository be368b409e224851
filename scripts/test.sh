#!/usr/bin/env bash
# Set up, build, and run every test layer headless: C++ unit tests (CTest),
# interface unit tests (Vitest) and end-to-end tests of the real window
# (Xvfb + a private D-Bus session + WebKitWebDriver), several end-to-end files at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test

jobs=$(nproc)

echo "== build: released program"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLARY_BUILD_TESTS=OFF -DQUILLARY_UI_DIST= >/dev/null
ninja -C build -j "$jobs" quillary

echo "== Debian package of the released program"
node --test tests/package/

echo "== build: test program (test hooks, local service hosts) and C++ tests"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLARY_TEST_HOOKS=ON -DQUILLARY_UI_DIST= \
  -DQUILLARY_SERVICE_HOSTS="$PWD/tests/e2e/service_hosts.test.json" >/dev/null
ninja -C build-test -j "$jobs"

echo "== C++ unit tests"
(cd build-test && ctest --output-on-failure -j "$jobs")

echo "== interface type check and unit tests"
npx tsc --noEmit -p tsconfig.json
npx vitest run

echo "== end-to-end tests"
# Several files at a time, each in a network namespace, display and D-Bus session of its own
# (one after another where no namespace can be made); QUILLARY_E2E_JOBS sets how many.
export QUILLARY_BIN="$PWD/build-test/quillary"
node tests/e2e/parallel.mjs

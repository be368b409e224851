#!/usr/bin/env bash
# Builds the released program and makes its Debian package, Quillary_<version>_<architecture>.deb,
# in the release build folder (build/, or the folder given as the first argument). Install it with
#   sudo apt install ./build/Quillary_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The package is always the released form: no test hooks, no developer tools, the real service hosts.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLARY_BUILD_TESTS=OFF -DQUILLARY_UI_DIST= \
  -DQUILLARY_TEST_HOOKS=OFF -DQUILLARY_DEVELOPER_TOOLS=OFF -DQUILLARY_SERVICE_HOSTS="$PWD/context/service_hosts.json" >/dev/null
ninja -C "$build" -j "${QUILLARY_JOBS:-$(nproc)}" quillary
# cpack puts what the install rules name (program, desktop entry, icons, copyright) under /usr.
(cd "$build" && cpack -G DEB -B "$PWD" >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
ls "$build/Quillary_${version}_$(dpkg --print-architecture).deb"

#!/usr/bin/env bash
# Set up, build the released form of Quillary and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLARY_BUILD_TESTS=OFF -DQUILLARY_UI_DIST=
ninja -C build quillary
exec ./build/quillary "$@"

#!/usr/bin/env bash
# Builds Quartivo and runs the whole test suite through CTest, offscreen.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/ensure-deps.sh"
cmake -S "$here" -B "$here/build-tests" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build-tests" -j"$(nproc)"
cd "$here/build-tests"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"

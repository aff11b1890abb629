#!/usr/bin/env bash
# Takes pictures of the windows under a virtual display, into docs/screenshots/.
# KERF_BUILD_DIR chooses the build folder (build/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="${KERF_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mkdir -p docs/screenshots
export KERF_SCREENSHOT_DIR="$PWD/docs/screenshots" QT_QPA_PLATFORM=xcb
# A test program exists once its folder holds tests.
targets="$(cmake --build "$build" --target help)"
for tests in kerf_tests upkeep_tests; do
  grep -q "^$tests:" <<<"$targets" || continue
  cmake --build "$build" -j"$(nproc)" --target "$tests"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests-bin/$tests" --gtest_filter='Screenshots.*'
done
ls docs/screenshots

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
# Kerf's windows and the wizard each have a picture program of their own; a
# program exists once its folder holds sources.
targets="$(cmake --build "$build" --target help)"
for program in kerf_screenshots upkeep_screenshots; do
  grep -q "^$program:" <<<"$targets" || continue
  cmake --build "$build" -j"$(nproc)" --target "$program"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests-bin/$program"
done
ls docs/screenshots

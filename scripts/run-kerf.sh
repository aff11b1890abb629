#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kerf with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Pas d'écran graphique : lancez Kerf sous un écran virtuel avec" >&2
  echo "  xvfb-run -a build/bin/kerf.exe" >&2
  exit 1
fi
exec build/bin/kerf.exe "$@"

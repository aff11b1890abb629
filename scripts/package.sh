#!/usr/bin/env bash
# Builds the Debian package into build/, lists its files and checks it with
# lintian: warnings are shown, only errors fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && rm -f kerf_*.deb && cpack -G DEB)
deb="$(ls build/kerf_*.deb)"
dpkg-deb -c "$deb"
lintian --fail-on error "$deb"

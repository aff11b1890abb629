#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Kerf.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config libgtest-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n libgl1-mesa-dev
  libcurl4-openssl-dev libssl-dev openssl libxxhash-dev xxhash zlib1g-dev par2
  time xvfb xauth x11-utils imagemagick xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin dosfstools fonts-liberation
  wine locales strace
  appstream dpkg-dev file lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages the project needs (as root), or says the one line to run.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libsqlite3-dev libstb-dev libepoxy-dev libopenal-dev
  fonts-dejavu-core fonts-inter libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

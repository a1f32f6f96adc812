#!/usr/bin/env bash
# Installs what is needed, builds the game and plays it in a window (the headless demo when there
# is no display). Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARPARK_BENCH=OFF >/dev/null
cmake --build build/release --target carpark -j "$jobs"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the headless demo instead."
  exec ./build/release/app/carpark --demo "$@"
fi
exec ./build/release/app/carpark "$@"

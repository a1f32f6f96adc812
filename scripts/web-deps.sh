#!/usr/bin/env bash
# What the web build needs from Debian (as root, or says the one line to run): emscripten, chromium
# for the browser test, and the source packages of SDL2, Bullet and SQLite (a deb-src entry for the
# machine's own suite is added when none is there; apt-get source needs dpkg-dev).
set -euo pipefail
packages=(emscripten chromium dpkg-dev tcl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_src=0
apt-cache showsrc libsdl2 >/dev/null 2>&1 || need_src=1
if [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing for the web build. Run as root:"
  [ $need_src -eq 1 ] && echo "  a deb-src line for your suite, e.g. echo 'deb-src http://deb.debian.org/debian $(. /etc/os-release; echo "$VERSION_CODENAME") main' | sudo tee /etc/apt/sources.list.d/carpark-src.list"
  [ ${#missing[@]} -gt 0 ] && echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ $need_src -eq 1 ]; then
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Adding the source packages of $suite to apt"
  echo "deb-src http://deb.debian.org/debian $suite main" >/etc/apt/sources.list.d/carpark-src.list
fi
apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the game for the browser and writes a self-contained site to build/web/ (index.html, the
# game's .js and .wasm, its data). Installs what it needs from Debian (emscripten, chromium for the
# browser test, the libraries' source packages), builds SDL2, Bullet and SQLite for
# wasm once into build/web-deps/ (kept between runs), then the game in build/wasm/.
#   ./web.sh          the site
#   ./web.sh --tests  the site and the wasm test binaries (run under node by ctest in build/wasm)
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
with_tests=OFF
[ "${1:-}" = "--tests" ] && with_tests=ON
jobs=$(nproc)

scripts/deps.sh
scripts/web-deps.sh

deps=$root/build/web-deps
mkdir -p "$deps/src"

# Debian's emscripten keeps a read-only ("frozen") cache and its ports would download: this build
# gets its own cache (seeded from Debian's prebuilt system libraries) and its own config file.
if [ ! -f "$deps/emscripten.config" ]; then
  rm -rf "$deps/emcache"
  cp -a /usr/share/emscripten/cache "$deps/emcache"
  sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$deps/emscripten.config.tmp"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$deps/emcache" >>"$deps/emscripten.config.tmp"
  mv "$deps/emscripten.config.tmp" "$deps/emscripten.config"
fi
export EM_CONFIG=$deps/emscripten.config EM_CACHE=$deps/emcache
# emscripten's JS tools need Debian's node-acorn, kept where Debian's node looks (a node from
# elsewhere does not look there by itself).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The source package of a library, unpacked once under build/web-deps/src. Prints its folder.
source_of() {
  local pkg=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$deps/src" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { echo "apt-get source $pkg failed" >&2; exit 1; }
    dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -1)
  fi
  echo "$dir"
}

prefix=$deps/prefix
if [ ! -f "$prefix/.sdl2" ]; then
  echo "== SDL2 for wasm"
  src=$(source_of libsdl2 libsdl2)
  emcmake cmake -S "$src" -B "$deps/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF >/dev/null
  cmake --build "$deps/sdl2" -j "$jobs"
  cmake --install "$deps/sdl2" >/dev/null
  touch "$prefix/.sdl2"
fi
if [ ! -f "$prefix/.bullet" ]; then
  echo "== Bullet for wasm"
  src=$(source_of bullet bullet)
  emcmake cmake -S "$src" -B "$deps/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBULLET2_MULTITHREADING=OFF >/dev/null
  cmake --build "$deps/bullet" -j "$jobs"
  cmake --install "$deps/bullet" >/dev/null
  touch "$prefix/.bullet"
fi
if [ ! -f "$prefix/.sqlite" ]; then
  echo "== SQLite for wasm"
  src=$(source_of sqlite3 sqlite3)
  # The source package is SQLite's source tree: its own build makes the one-file amalgamation.
  mkdir -p "$deps/sqlite"
  if [ ! -f "$deps/sqlite/sqlite3.c" ]; then
    (cd "$deps/sqlite" && "$src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  fi
  mkdir -p "$prefix/lib" "$prefix/include"
  # No threads in the page; the store's own settings (journal, sync) are chosen by the game.
  emcc -O2 -c "$deps/sqlite/sqlite3.c" -o "$deps/sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite/sqlite3.o"
  cp "$deps/sqlite/sqlite3.h" "$deps/sqlite/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$deps/sqlite/sqlite3.h" "$prefix/include/"
  touch "$prefix/.sqlite"
fi


echo "== the game for wasm"
# Test binaries run under node; emscripten 3.1.6 would load their .wasm through node's fetch,
# which takes no file paths.
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCARPARK_WEB_PREFIX="$prefix" -DCARPARK_BENCH=OFF -DCARPARK_WEB_TESTS=$with_tests \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build build/wasm -j "$jobs"

echo "== the site"
rm -rf build/web.tmp && mkdir -p build/web.tmp
cp build/wasm/app/web/carpark.js build/wasm/app/web/carpark.wasm build/wasm/app/web/carpark.data build/web.tmp/
cp app/web/site/index.html build/web.tmp/
rm -rf build/web && mv build/web.tmp build/web
ls -l build/web

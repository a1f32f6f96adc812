#!/usr/bin/env bash
# Installs what is needed, builds the game and its tests, and runs the whole suite: once in a
# normal build, once built with AddressSanitizer and UndefinedBehaviorSanitizer, and once built
# for the browser (under node, then the site in headless chromium).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)
run_ctest() {
  # Tests that need a display run under a virtual X server.
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"
}

echo "== release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARPARK_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
run_ctest build/release

echo "== fuzzing the level parser (bounded: 20 s)"
cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$jobs"
rm -rf build/fuzz-corpus && mkdir -p build/fuzz-corpus && cp levels/layouts/*.lvl build/fuzz-corpus/
./build/fuzz/level_fuzz -max_total_time=20 build/fuzz-corpus 2>build/level_fuzz.log || { tail -40 build/level_fuzz.log; exit 1; }
tail -1 build/level_fuzz.log

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCARPARK_SANITIZE=ON -DCARPARK_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
# The 220-level playthrough and the generator check skip themselves here: too slow under the sanitizers.
# Every test runs once: a process that dies fails the run. The tests that open a GL context keep the
# software driver on the calling thread themselves (tests/support/SystemLibraryLeaks.h), which the
# leak checker needs, and tell it about the system libraries' own allocations.
# intercept_tls_get_addr=0: this compiler's sanitizer runtime takes a dynamic TLS block that
# happens to start 16 bytes past a page boundary for an old glibc header and reads the two words
# before it as the block's bounds; the leak checker's tracer then dies at exit ("Tracer caught
# signal 11") now and then in a test that has passed. The GL driver, loaded with dlopen, keeps its
# state in dynamic TLS. Its allocations are not ours to check (see SystemLibraryLeaks.h).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build/asan

echo "== web build (wasm), its tests under node, the site in a phone-emulated browser"
./web.sh --tests
# The same engine and game tests, built for wasm and run by node; those that need a window, a GL
# context or child processes say so and skip there. The 220-level playthrough runs here too.
ctest --test-dir build/wasm --output-on-failure -j "$jobs"
scripts/web-test-deps.sh
# Its last picture is the look book's web-phone (tools/lookbook/update-docs.sh copies it).
node tests/web/browser_test.mjs build/web --screenshot build/web-phone.png

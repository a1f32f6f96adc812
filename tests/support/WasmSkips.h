#pragma once
// The test binaries also run as wasm under node (./web.sh --tests). There is no window or GL
// context, no child process (fork, system), no file lock between processes, no view of the
// machine's network interfaces, and gtest's capture of stderr does not reach what node prints.
// A test that needs one of them skips there, saying which.
#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define CARPARK_SKIP_IN_WASM(why) GTEST_SKIP() << "not in the wasm build under node: " << (why)
#else
#define CARPARK_SKIP_IN_WASM(why) static_cast<void>(0)
#endif

#pragma once
// For test binaries that open a window, a GL context or the sound device under the leak checker:
// the GL driver and the shader compiler it carries, the X, D-Bus and ALSA client libraries keep
// allocations for the life of the process, which are not ours to free. Include this in one source
// file of the binary, and call keepSystemLibrariesLoaded() once the window is open.
#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

// The software GL driver (llvmpipe) renders on the calling thread rather than on a pool of its
// own. With its pool, the leak checker's tracer, which stops and scans every thread at exit,
// crashes now and then ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal
// error") in a test that has passed. Set before any context exists; a value given from outside
// is kept.
inline const bool kSoftwareGlOnTheCallingThread = setenv("LP_NUM_THREADS", "0", 0) == 0;

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libGLX_mesa.so\nleak:libGLdispatch.so\n"
         "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libasound.so\nleak:libopenal.so\n";
}

// Every shared object loaded so far stays mapped until the process ends: unloaded at exit (SDL
// closes the GL library), the leak checker could no longer name the driver's allocations.
// A wasm build loads no shared objects: nothing to keep.
inline void keepSystemLibrariesLoaded() {
#ifndef __EMSCRIPTEN__
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

// The browser build draws through WebGL 2, which is OpenGL ES 3.0: the GLES 3 headers stand where
// libepoxy's dispatch header stands on the desktop, with the two queries the renderer asks of it.
#pragma once
#include <GLES3/gl3.h>

#include <cstdio>

inline bool epoxy_is_desktop_gl() { return false; }

// The context's version as major * 10 + minor, read from "OpenGL ES 3.0 ..." (0 when unreadable).
inline int epoxy_gl_version() {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (v == nullptr || std::sscanf(v, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

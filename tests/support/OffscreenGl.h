#pragma once
// For render tests: one hidden SDL window with a GL 3.3 core context per test binary, and an
// off-screen colour and depth target to draw into (a hidden window's own pixels are not
// guaranteed to exist). Without a display the context carries the reason, for a skip.
#include <SDL.h>

#include <string>

#include "engine/render/GlObjects.h"
#include "tests/support/SystemLibraryLeaks.h"

namespace gltest {

// A hidden window of the given size with a GL context of the given profile and version, current
// once made; on failure error says why (name: the context's name in it). SDL must be started.
inline void openHiddenGl(SDL_Window*& window, SDL_GLContext& context, std::string& error, int profile, int major,
                         int minor, const char* name, int width, int height) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
  window = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window) context = SDL_GL_CreateContext(window);
  if (!context) error = std::string("no ") + name + " context (SDL: " + SDL_GetError() + ")";
}

struct HiddenContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;  // empty when the context opened

  HiddenContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("no display for a GL context (SDL: ") + SDL_GetError() + ")";
      return;
    }
    openHiddenGl(window, context, error, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "GL 3.3 core", 64, 48);
    keepSystemLibrariesLoaded();
  }
  ~HiddenContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  HiddenContext(const HiddenContext&) = delete;
  HiddenContext& operator=(const HiddenContext&) = delete;

  static HiddenContext& get() {
    static HiddenContext c;
    return c;
  }
  // Makes the context current; false (with error set) when there is none.
  bool makeCurrent() { return error.empty() && SDL_GL_MakeCurrent(window, context) == 0; }
};

// A colour (RGBA8) and depth target of width x height, bound as the framebuffer while it lives.
class OffscreenTarget {
 public:
  // False when the framebuffer is not complete.
  bool make(int width, int height) {
    fbo_ = engine::gl::Framebuffer::make();
    colour_ = engine::gl::Renderbuffer::make();
    depth_ = engine::gl::Renderbuffer::make();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

 private:
  engine::gl::Framebuffer fbo_;
  engine::gl::Renderbuffer colour_;
  engine::gl::Renderbuffer depth_;
};

}  // namespace gltest

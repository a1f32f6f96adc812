#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

bool showErrorMessageBox(const std::string& title, const std::string& text) {
  // Without a display SDL would fall back to other means (a console prompt, a dialog tool), so
  // ask only where a desktop session is there to answer.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine

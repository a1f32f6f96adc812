#pragma once
// The desktop game: the window, the GL renderer and the UI painter, sound when there is a
// device, the advert overlay, keyboard and gamepad driving, and the real-time loop.
#include <string>

namespace app {

struct DesktopOptions {
  std::string dataDir;     // empty: the user's data folder
  bool quiet = false;      // no log echo
  int frames = 0;          // quit after this many frames; 0 runs until the player quits
  std::string screenshot;  // after the last frame, the picture as a PNG here
};

// Returns the process exit code: 0, or 2 when no window can be opened (the reason is printed).
int runDesktop(const DesktopOptions& options);

// Writes RGBA pixels given bottom row first (GL's order) as a PNG, top row first; false on failure.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp);

}  // namespace app

#pragma once
// The desktop game: the window, the GL renderer and the UI painter, sound when there is a
// device, the advert overlay, keyboard and gamepad driving, and the real-time loop.
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class GlRenderer;
class SdlWindow;
class UiPainter;
class DesktopPlatformBackend;
}  // namespace engine

namespace app {

class AdOverlay;
class KeyboardDriver;

struct DesktopOptions {
  std::string dataDir;     // empty: the user's data folder
  bool quiet = false;      // no log echo
  int frames = 0;          // quit after this many frames; 0 runs until the player quits
  std::string screenshot;  // after the last frame, the picture as a PNG here
};

class Desktop {
 public:
  // Opens the window and puts the game on it, at its launch scene. Throws
  // engine::SdlWindow::Unavailable when no window can be opened, std::runtime_error when the data
  // folder or the renderer cannot be set up.
  explicit Desktop(const DesktopOptions& options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // One turn of the loop: window events, the keyboard's fingers, the advert overlay, one tick on
  // the steady clock (or, while a full-screen advert pauses the game, the advert alone), the
  // swap. With a path, the picture is written there as a PNG before it is shown (false when it
  // could not be). Returns false once the player has quit.
  bool frame(const std::string& screenshotPath = {});
  bool screenshotFailed() const { return screenshotFailed_; }

  engine::Engine& engine() { return *engine_; }
  engine::SdlWindow& window() { return *window_; }

 private:
  // The window comes first so that the GL context outlives the renderer's GL objects.
  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::DesktopPlatformBackend> platformBackend_;
  std::unique_ptr<engine::UiPainter> painter_;
  std::unique_ptr<AdOverlay> overlay_;
  std::unique_ptr<KeyboardDriver> keys_;
  engine::GlRenderer* renderer_ = nullptr;
  std::chrono::steady_clock::time_point last_;
  bool screenshotFailed_ = false;
};

// The window game until the player quits (or options.frames have run). Returns the exit code: 0,
// 1 when the screenshot could not be written, 2 when no window can be opened (the reason printed).
int runDesktop(const DesktopOptions& options);

// Writes RGBA pixels given bottom row first (GL's order) as a PNG, top row first; false on failure.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp);

}  // namespace app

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
struct FullscreenSwitch;
}  // namespace engine

namespace app {

class AdOverlay;
class KeyboardDriver;

// Title of the window, and of the message box at start, while saved progress is not being kept.
inline constexpr const char* kMemoryOnlyNoticeTitle = "carpark (saved progress is not being kept)";

struct DesktopOptions {
  std::string dataDir;        // empty: the user's data folder
  bool quiet = false;         // no log echo (else warnings and errors only, unless verbose)
  int frames = 0;             // quit after this many frames; 0 runs until the player quits
  std::string screenshot;     // after the last frame, the picture as a PNG here
  bool freshInstall = false;  // saved progress in memory only: a first launch that leaves the player's alone
  bool startGame = true;      // load the launch scene at once (a watched script starts it itself)
  bool verbose = false;       // echo every log line to the terminal, not only warnings and errors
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

  // A script played in the window rather than by the player. The script ticks the engine on its
  // own clock; before each of its frames, watchFrame shows what the tick before drew, holds the
  // pace at 60 frames a second of real time, takes the window's events (the player's pointer and
  // keys are ignored, so the script plays as written) and paints the advert overlay. Returns
  // false once the player has closed the window or pressed Escape. After the script, present
  // shows its last picture (and writes it as a PNG with a path).
  bool watchFrame();
  void present(const std::string& screenshotPath = {});

  engine::Engine& engine() { return *engine_; }
  engine::SdlWindow& window() { return *window_; }

 private:
  // The window comes first so that the GL context outlives the renderer's GL objects.
  std::unique_ptr<engine::SdlWindow> window_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::DesktopPlatformBackend> platformBackend_;
  std::unique_ptr<engine::FullscreenSwitch> fullscreenSwitch_;  // the window's, for the settings screen
  std::unique_ptr<engine::UiPainter> painter_;
  std::unique_ptr<AdOverlay> overlay_;
  std::unique_ptr<KeyboardDriver> keys_;
  engine::GlRenderer* renderer_ = nullptr;
  std::chrono::steady_clock::time_point last_;
  bool screenshotFailed_ = false;
  bool watched_ = false;
  int64_t watchedFrames_ = 0;  // engine frames shown so far while watched
  int64_t framesAtLastTick_ = 0;

  // Draws the advert alone when the last tick ran no game frame, writes the screenshot, swaps.
  void finishPicture(bool gameFrameRan, const std::string& screenshotPath);
};

// The window game until the player quits (or options.frames have run). Returns the exit code: 0,
// 1 when the screenshot could not be written, 2 when no window can be opened (the reason printed).
int runDesktop(const DesktopOptions& options);

// A script (the demo's, or a file's) played in the window at real-time pace. Returns the script's
// exit code (0 when the player closed the window before its end), or 2 when no window can be
// opened, 1 when the screenshot could not be written.
int watchScript(const DesktopOptions& options, const std::string& scriptText);

// Writes RGBA pixels given bottom row first (GL's order) as a PNG, top row first; false on failure.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp);

}  // namespace app

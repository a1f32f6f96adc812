#pragma once
// The desktop window through SDL2: SDL's video, event and game-controller subsystems, a resizable
// window with an OpenGL 3.3 core context (vsync on), and the event pump that turns SDL's events
// into the engine's pointer input, the window's size, a quit request, held keys and game
// controller state. Owns the SDL subsystems, the window, the context and the open controllers.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class SdlWindow {
 public:
  // No window could be opened (no display, no GL 3.3 core); what() gives SDL's reason.
  struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  struct Options {
    std::string title = "carpark";
    int width = 1280, height = 720;
    bool hidden = false;    // tests pump events into a window nobody sees
    bool glContext = true;  // the event tests need no context
    // Samples per pixel asked of the window's framebuffer (edges smoothed by the GL); when the
    // system offers none such, the window opens without. 0: single-sampled.
    int samples = 4;
  };

  // The window is never made smaller than this (in window points).
  static constexpr int kMinimumWidth = 320, kMinimumHeight = 180;

  explicit SdlWindow(const Options& options);
  SdlWindow() : SdlWindow(Options{}) {}
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Drains SDL's queue: pointers into engine.input() (y flipped to the engine's bottom-left
  // origin; the left mouse button is pointer 0, touch fingers 1 and up), size changes into
  // engine.setScreenSize (drawable pixels), quit and close into quitRequested(), keys and
  // controller state into the queries below.
  void pumpEvents(Engine& engine);
  // Shows the picture drawn since the last swap.
  void swap();

  bool quitRequested() const { return quit_; }
  // Fills the screen (at the desktop's own resolution, no mode change) or goes back to the
  // window it was; the new size reaches the engine at a later pump. False when the system refused.
  bool setFullscreen(bool on);
  bool fullscreen() const;
  // The window's size in drawable pixels (what GL draws into), at most maximumDrawable().
  Vec2 drawableSize() const;
  // The largest drawable the GL can render into (its maximum viewport and renderbuffer sizes,
  // asked once the context exists); the window is held within it. Zero without a context.
  Vec2 maximumDrawable() const { return maxDrawable_; }
  // Samples per pixel the window's framebuffer got: 0 when single-sampled or without a context.
  int samples() const { return samples_; }
  void setTitle(const std::string& title);
  SDL_Window* handle() const { return window_.get(); }

  // Returns true when the event is taken (it then never reaches the engine): the advert overlay
  // takes the pointer while a full-screen advert is up.
  using PointerFilter = std::function<bool(PointerEvent::Type, int pointerId, Vec2 position)>;
  void setPointerFilter(PointerFilter f) { pointerFilter_ = std::move(f); }

  enum class WindowEvent { FocusGained, FocusLost, Minimised, Restored };
  void setWindowListener(std::function<void(WindowEvent)> f) { windowListener_ = std::move(f); }

  // Keyboard: held now, and pressed (not repeated) during the last pump.
  bool keyHeld(Key key) const;
  bool keyPressed(Key key) const;
  // Game controller: axes in -1..1 (triggers 0..1), buttons held now and pressed during the last
  // pump.
  float axis(PadAxis axis) const;
  bool buttonHeld(PadButton button) const;
  bool buttonPressed(PadButton button) const;

  // Puts a key, or the left mouse button at a point in engine pixels, on the window's event
  // queue as the system would deliver it; the next pump reads it. The window game's end-to-end
  // tests press and click through these.
  void postKey(Key key, bool down);
  void postMouseButton(Vec2 at, bool down);
  // The main screen's size in pixels: what full screen fills. Zero when SDL cannot tell.
  static Vec2 desktopSize();

  // Hands an address to the system's handler when it is one the game opens (see
  // isOpenableAddress); anything else is refused and logged. Returns whether it was handed over.
  static bool openAddress(const std::string& url, Log& log);
  static void setClipboard(const std::string& text);

 private:
  void handle(const SDL_Event& ev, Engine& engine);
  void pushPointer(Engine& engine, PointerEvent::Type type, int id, Vec2 position);
  int fingerPointer(int64_t fingerId, bool allocate);
  void releaseFinger(int64_t fingerId);
  void updateScreenSize(Engine& engine);
  // Sets the window's minimum size, and its maximum from the GL's limits.
  void limitSize();
  // The window lost the keyboard and the pointer: every held key, the mouse button and every
  // finger are let go (their releases would go to another window), so nothing stays pressed.
  void letGoOfEverything(Engine& engine);

  static constexpr int kScancodes = 512;
  static constexpr int kAxes = 6;
  static constexpr int kButtons = 21;

  // SDL's subsystems, the window, its GL context and the open controllers, each released by its
  // own deleter; members go in reverse order, so the context goes before its window and the
  // subsystems last (also when the constructor throws half-way).
  struct Subsystems {
    Subsystems();
    ~Subsystems();
    Subsystems(const Subsystems&) = delete;
    Subsystems& operator=(const Subsystems&) = delete;
  };
  struct Release {
    void operator()(SDL_Window* w) const;
    void operator()(_SDL_GameController* c) const;
  };
  struct ReleaseContext {
    void operator()(void* context) const;
  };
  using ControllerHandle = std::unique_ptr<_SDL_GameController, Release>;

  Subsystems sdl_;
  std::unique_ptr<SDL_Window, Release> window_;
  std::unique_ptr<void, ReleaseContext> context_;
  Vec2 maxDrawable_{};
  int samples_ = 0;
  std::vector<std::pair<int32_t, ControllerHandle>> controllers_;
  bool quit_ = false;
  bool mouseDown_ = false;
  bool sizeKnown_ = false;
  struct Finger {
    int64_t sdlId;
    int pointer;
    Vec2 at;  // where it was last seen, in engine pixels
  };
  std::vector<Finger> fingers_;
  Vec2 mouseAt_{};  // where the held mouse button was last seen
  std::array<bool, kScancodes> keys_{};
  std::vector<int> pressedKeys_;
  std::array<float, kAxes> axes_{};
  std::array<bool, kButtons> buttons_{};
  std::vector<int> pressedButtons_;
  PointerFilter pointerFilter_;
  std::function<void(WindowEvent)> windowListener_;
};

// Addresses the game itself produces and a desktop may hand to the system: http(s) pages with a
// host, and store addresses (market://). Everything else (files, scripts, other schemes,
// relative paths, blanks or control characters) is refused.
bool isOpenableAddress(const std::string& url);

}  // namespace engine

#include "app/desktop/Desktop.h"

#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/desktop/AdOverlay.h"
#include "app/drivers/KeyboardDriver.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/UiPainter.h"
#include "frontend/SettingsMenu.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// The game's keys from the window's keyboard (the gear keys also on the number pad).
KeyStates readKeys(const engine::SdlWindow& w) {
  using engine::Key;
  struct Binding {
    Key key, alsoOn;
  };
  static constexpr Binding kBindings[] = {
      {Key::Up, Key::Up},         {Key::Down, Key::Down},    {Key::Left, Key::Left},    {Key::Right, Key::Right},
      {Key::W, Key::W},           {Key::A, Key::A},          {Key::S, Key::S},          {Key::D, Key::D},
      {Key::Num1, Key::Keypad1},  {Key::Num2, Key::Keypad2}, {Key::Num3, Key::Keypad3}, {Key::Num4, Key::Keypad4},
      {Key::Escape, Key::Escape}, {Key::C, Key::C},          {Key::F3, Key::F3},        {Key::F11, Key::F11},
  };
  KeyStates s;
  for (const Binding& b : kBindings) {
    const auto i = static_cast<size_t>(b.key);
    s.held[i] = w.keyHeld(b.key) || w.keyHeld(b.alsoOn);
    s.pressed[i] = w.keyPressed(b.key) || w.keyPressed(b.alsoOn);
  }
  return s;
}

// The keys as the keyboard driver reads them, with a gamepad on top: the left stick steers, the
// triggers are the pedals, A/B/X/Y the gears, Start is the back key, the right shoulder button
// changes the view.
DriveKeys readDriveKeys(const engine::SdlWindow& w) {
  using engine::PadAxis;
  using engine::PadButton;
  DriveKeys k = driveKeysOf(readKeys(w));
  k.steer = w.axis(PadAxis::LeftX);
  k.accelerator = w.axis(PadAxis::RightTrigger);
  k.brakePedal = w.axis(PadAxis::LeftTrigger);
  const PadButton gearButtons[4] = {PadButton::A, PadButton::B, PadButton::X, PadButton::Y};
  for (int g = 0; g < 4; ++g)
    if (w.buttonPressed(gearButtons[g])) k.gear = g;
  k.back = k.back || w.buttonPressed(PadButton::Start);
  k.view = k.view || w.buttonPressed(PadButton::RightShoulder);
  return k;
}

engine::adsdk::AdSdk::WindowEvent toAdEvent(engine::SdlWindow::WindowEvent e) {
  using W = engine::SdlWindow::WindowEvent;
  using A = engine::adsdk::AdSdk::WindowEvent;
  switch (e) {
    case W::FocusGained:
      return A::FocusGained;
    case W::FocusLost:
      return A::FocusLost;
    case W::Minimised:
      return A::Minimised;
    default:
      return A::Restored;
  }
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp) {
  if (width <= 0 || height <= 0) return false;
  // A negative stride walks the rows from the last (the top of the picture) to the first.
  const unsigned char* top = rgbaBottomUp + static_cast<size_t>(height - 1) * width * 4;
  return stbi_write_png(path.c_str(), width, height, 4, top, -width * 4) != 0;
}

Desktop::Desktop(const DesktopOptions& o) {
  content::GameOptions options;
  if (!o.freshInstall) options.dataDir = engine::resolveDataFolder(o.dataDir);
  options.audioBackend = [] { return engine::OpenAlBackend::openDefault(); };

  window_ = std::make_unique<engine::SdlWindow>();
  engine_ = std::make_unique<engine::Engine>();
  engine::Engine& e = *engine_;
  // The terminal of the window game shows what went wrong; the log record keeps every line.
  e.log().setEcho(!o.quiet);
  e.log().setEchoLevel(o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  // The screen size is known before anything is placed on it (banners take the width).
  e.setScreenSize(window_->drawableSize());
  content::setupEngine(e, options);
  // Saved progress that cannot be kept is said on screen too, in the window's title for the whole
  // run and in a message box at start: a player who started the game from the desktop sees no
  // terminal.
  if (auto* store = dynamic_cast<engine::SqlitePrefs*>(&e.prefs()); store && store->memoryOnly()) {
    window_->setTitle(kMemoryOnlyNoticeTitle);
    engine::showErrorMessageBox(kMemoryOnlyNoticeTitle,
                                "The saved progress in\n" + store->file().string() + "\ncannot be used (" +
                                    store->memoryOnlyReason() +
                                    ").\n\nThe game will run, but nothing will be saved this time.");
  }

  // Addresses and the clipboard go to the system; reachability comes from the interfaces.
  platformBackend_ = std::make_unique<engine::DesktopPlatformBackend>();
  platformBackend_->setOpener(
      [](const std::string& url, void* ctx) {
        engine::SdlWindow::openAddress(url, static_cast<engine::Engine*>(ctx)->log());
      },
      &e);
  platformBackend_->setClipboardWriter([](const std::string& text, void*) { engine::SdlWindow::setClipboard(text); },
                                       nullptr);
  struct WindowFullscreen : engine::FullscreenSwitch {
    engine::SdlWindow& w;
    explicit WindowFullscreen(engine::SdlWindow& win) : w(win) {}
    bool fullscreen() const override { return w.fullscreen(); }
    bool setFullscreen(bool on) override { return w.setFullscreen(on); }
  };
  fullscreenSwitch_ = std::make_unique<WindowFullscreen>(*window_);
  platformBackend_->setFullscreenSwitch(fullscreenSwitch_.get());
  if (auto* platform = e.system<engine::Platform>()) platform->setBackend(platformBackend_.get());
  frontend::applySavedFullScreen(e);

  renderer_ = &e.addSystem(std::make_unique<engine::GlRenderer>());
  painter_ = std::make_unique<engine::UiPainter>();
  renderer_->setUiPainter([this](engine::DrawList2D& d) { painter_->paint(*engine_, d); });

  if (auto* sdk = e.system<engine::adsdk::AdSdk>()) {
    overlay_ = std::make_unique<AdOverlay>(*sdk);
    window_->setPointerFilter([this](engine::PointerEvent::Type t, int id, engine::Vec2 p) {
      return overlay_->handlePointer(t, id, p, engine_->screenSize());
    });
    window_->setWindowListener([sdk](engine::SdlWindow::WindowEvent ev) { sdk->onWindowEvent(toAdEvent(ev)); });
  }
  keys_ = std::make_unique<KeyboardDriver>(e);

  if (o.startGame) content::startGame(e);
  last_ = Clock::now();
}

Desktop::~Desktop() {
  if (auto* platform = engine_ ? engine_->system<engine::Platform>() : nullptr) platform->setBackend(nullptr);
  window_->setPointerFilter(nullptr);
  window_->setWindowListener(nullptr);
}

bool Desktop::frame(const std::string& screenshotPath) {
  engine::Engine& e = *engine_;
  window_->pumpEvents(e);
  if (window_->quitRequested() || e.quitRequested()) return false;
  // F11 or Alt+Enter: full screen and back, kept for the next launch.
  using engine::Key;
  bool alt = window_->keyHeld(Key::LeftAlt) || window_->keyHeld(Key::RightAlt);
  if (window_->keyPressed(Key::F11) || (alt && window_->keyPressed(Key::Return)))
    frontend::switchFullScreen(e, !window_->fullscreen());
  Clock::time_point now = Clock::now();
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
  last_ = now;
  // Also while a full-screen advert pauses the game: the back key closes the advert.
  keys_->step(readDriveKeys(*window_), static_cast<float>(std::min<int64_t>(ns, engine::Time::kMaxFrameNs)) * 1e-9f);
  if (overlay_) overlay_->paint(e.screenSize(), renderer_->overlay());
  int64_t framesBefore = e.frameCount();
  e.tick(ns);
  finishPicture(e.frameCount() != framesBefore, screenshotPath);
  return !e.quitRequested();
}

void Desktop::finishPicture(bool gameFrameRan, const std::string& screenshotPath) {
  engine::Engine& e = *engine_;
  // No game frame ran (a full-screen advert is up): the advert is all there is to draw.
  if (!gameFrameRan) renderer_->renderOverlayOnly();
  if (!screenshotPath.empty()) {
    engine::Vec2 s = e.screenSize();
    int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
    std::vector<uint8_t> pixels = renderer_->readPixels(w, h);
    if (pixels.size() != static_cast<size_t>(w) * h * 4 || !writePng(screenshotPath, w, h, pixels.data())) {
      std::fprintf(stderr, "carpark: could not write the screenshot %s\n", screenshotPath.c_str());
      screenshotFailed_ = true;
    }
  }
  window_->swap();
}

bool Desktop::watchFrame() {
  engine::Engine& e = *engine_;
  if (!watched_) {
    // The script plays as written: the player's pointer goes nowhere, not even to an advert.
    watched_ = true;
    window_->setPointerFilter([](engine::PointerEvent::Type, int, engine::Vec2) { return true; });
    last_ = Clock::now();
  } else {
    finishPicture(e.frameCount() != framesAtLastTick_, {});
  }
  ++watchedFrames_;
  Clock::time_point due = last_ + std::chrono::nanoseconds(watchedFrames_ * 1'000'000'000LL / 60);
  Clock::time_point now = Clock::now();
  if (now < due) {
    std::this_thread::sleep_until(due);
  } else if (now - due > std::chrono::milliseconds(100)) {
    // Fell behind (slow frames): carry on from here rather than rush to catch up.
    last_ = now - std::chrono::nanoseconds(watchedFrames_ * 1'000'000'000LL / 60);
  }
  window_->pumpEvents(e);
  if (window_->quitRequested() || window_->keyPressed(engine::Key::Escape)) return false;
  if (overlay_) overlay_->paint(e.screenSize(), renderer_->overlay());
  framesAtLastTick_ = e.frameCount();
  return true;
}

void Desktop::present(const std::string& screenshotPath) {
  finishPicture(!watched_ || engine_->frameCount() != framesAtLastTick_, screenshotPath);
}

int runDesktop(const DesktopOptions& o) {
  std::unique_ptr<Desktop> desktop;
  try {
    desktop = std::make_unique<Desktop>(o);
  } catch (const engine::SdlWindow::Unavailable& e) {
    std::fprintf(stderr, "carpark: cannot open a window (%s); `carpark --demo` plays the game headless\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: the window game cannot start (%s); `carpark --demo` plays the game headless\n",
                 e.what());
    return 2;
  }
  Clock::time_point start = Clock::now();
  int frames = 0;
  while (true) {
    bool last = o.frames > 0 && frames + 1 >= o.frames;
    bool more = desktop->frame(last ? o.screenshot : std::string());
    ++frames;
    if (!more || last) break;
  }
  if (o.frames > 0) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(stderr, "carpark: %d frames in %.0f ms, %.2f ms a frame\n", frames, ms, ms / frames);
  }
  return desktop->screenshotFailed() ? 1 : 0;
}

int watchScript(const DesktopOptions& o, const std::string& scriptText) {
  DesktopOptions options = o;
  options.startGame = false;  // the script's set-up lines come first, as the state of the device
  std::unique_ptr<Desktop> desktop;
  try {
    desktop = std::make_unique<Desktop>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: cannot play the script in a window (%s); --headless plays it without one\n",
                 e.what());
    return 2;
  }
  engine::Engine& e = desktop->engine();
  bool closed = false;
  ScriptDriver driver(e, [&] { content::startGame(e); });
  driver.setFrameHook([&] {
    if (desktop->watchFrame()) return true;
    closed = true;
    e.requestQuit();  // the script's frames stop here
    return false;
  });
  int rc = driver.runText(scriptText);
  if (closed) return 0;
  desktop->present(o.screenshot);
  if (desktop->screenshotFailed()) return 1;
  return rc;
}

}  // namespace app

/*
 * Runs the game in a desktop window. runDesktop finds the data folder, opens the window, sets up
 * the engine with its platform backend, renderer and advert overlay, then starts the game and
 * loops until a quit or the frame limit. Each pass pumps window events, steps the keyboard driver,
 * paints the overlay, ticks the engine with the elapsed time and swaps. The set-up order matters:
 * the renderer needs the window's GL context, and the overlay and window listener need the
 * engine's ad system.
 */
#include "app/Desktop.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/AdOverlay.h"
#include "app/KeyboardDriver.h"
#include "content/Game.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/UiPainter.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Up/W accelerate, Down/S brake, Left/A and Right/D steer, 1-4 gears, Escape pauses; on a
// gamepad the left stick steers, the triggers are the pedals, A/B/X/Y the gears, Start pauses.
DriveKeys readDriveKeys(const engine::SdlWindow& w) {
  DriveKeys k;
  k.accelerate = w.keyHeld(SDL_SCANCODE_UP) || w.keyHeld(SDL_SCANCODE_W);
  k.brake = w.keyHeld(SDL_SCANCODE_DOWN) || w.keyHeld(SDL_SCANCODE_S);
  k.left = w.keyHeld(SDL_SCANCODE_LEFT) || w.keyHeld(SDL_SCANCODE_A);
  k.right = w.keyHeld(SDL_SCANCODE_RIGHT) || w.keyHeld(SDL_SCANCODE_D);
  k.steer = w.axis(SDL_CONTROLLER_AXIS_LEFTX);
  k.accelerator = w.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  k.brakePedal = w.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  const int gearKeys[4][2] = {{SDL_SCANCODE_1, SDL_SCANCODE_KP_1},
                              {SDL_SCANCODE_2, SDL_SCANCODE_KP_2},
                              {SDL_SCANCODE_3, SDL_SCANCODE_KP_3},
                              {SDL_SCANCODE_4, SDL_SCANCODE_KP_4}};
  const int gearButtons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                              SDL_CONTROLLER_BUTTON_Y};
  // Gears count from 0, so key 1 or button A gives gear 0. If several are pressed in the same
  // frame the highest wins: keys 1 and 3 together give 2. With none pressed, k.gear keeps its
  // default.
  for (int g = 0; g < 4; ++g)
    if (w.keyPressed(gearKeys[g][0]) || w.keyPressed(gearKeys[g][1]) || w.buttonPressed(gearButtons[g])) k.gear = g;
  k.pause = w.keyPressed(SDL_SCANCODE_ESCAPE) || w.buttonPressed(SDL_CONTROLLER_BUTTON_START);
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
    // The cases above cover the other events by name; whatever else the window reports is passed
    // on as Restored.
    default:
      return A::Restored;
  }
}

}  // namespace

// Expects width * height * 4 bytes with the bottom row first, as OpenGL reads them. For a 2 by 3
// picture a row is 8 bytes, so top starts at byte 16 and the stride of -8 then reaches bytes 8 and
// 0.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgbaBottomUp) {
  // Checked first, since a height of 0 would put top before the start of the buffer.
  if (width <= 0 || height <= 0) return false;
  // A negative stride walks the rows from the last (the top of the picture) to the first.
  const unsigned char* top = rgbaBottomUp + static_cast<size_t>(height - 1) * width * 4;
  return stbi_write_png(path.c_str(), width, height, 4, top, -width * 4) != 0;
}

// Returns 0 after a normal run, 1 if the screenshot could not be written and 2 if the data folder,
// the window or the renderer was not available.
int runDesktop(const DesktopOptions& o) {
  content::GameOptions options;
  try {
    options.dataDir = engine::resolveDataFolder(o.dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: %s\n", e.what());
    return 2;
  }
  options.audioBackend = [] { return engine::OpenAlBackend::openDefault(); };

  // Declared before the engine so that the GL context outlives the renderer's GL objects.
  std::unique_ptr<engine::SdlWindow> window;
  try {
    window = std::make_unique<engine::SdlWindow>();
  } catch (const engine::SdlWindow::Unavailable& e) {
    std::fprintf(stderr, "carpark: cannot open a window (%s); `carpark --demo` plays the game headless\n", e.what());
    return 2;
  }
  engine::Engine engine;
  engine.log().setEcho(!o.quiet);
  // The screen size is known before anything is placed on it (banners take the width).
  engine.setScreenSize(window->drawableSize());
  content::setupEngine(engine, options);

  // Addresses and the clipboard go to the system; reachability comes from the interfaces.
  engine::DesktopPlatformBackend platformBackend;
  platformBackend.setOpener(
      [](const std::string& url, void* ctx) {
        engine::SdlWindow::openAddress(url, static_cast<engine::Engine*>(ctx)->log());
      },
      &engine);
  platformBackend.setClipboardWriter([](const std::string& text, void*) { engine::SdlWindow::setClipboard(text); },
                                     nullptr);
  auto* platform = engine.system<engine::Platform>();
  if (platform) platform->setBackend(&platformBackend);

  std::unique_ptr<engine::GlRenderer> ownedRenderer;
  try {
    ownedRenderer = std::make_unique<engine::GlRenderer>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpark: the renderer cannot start (%s); `carpark --demo` plays the game headless\n",
                 e.what());
    if (platform) platform->setBackend(nullptr);
    return 2;
  }
  engine::GlRenderer& renderer = engine.addSystem(std::move(ownedRenderer));
  engine::UiPainter painter;
  renderer.setUiPainter([&](engine::DrawList2D& d) { painter.paint(engine, d); });

  auto* sdk = engine.system<engine::adsdk::AdSdk>();
  // Without an ad system there is no overlay, pointer filter or window listener, and the game runs
  // on without them.
  std::unique_ptr<AdOverlay> overlay = sdk ? std::make_unique<AdOverlay>(*sdk) : nullptr;
  if (overlay)
    window->setPointerFilter([&](engine::PointerEvent::Type t, int id, engine::Vec2 p) {
      return overlay->handlePointer(t, id, p, engine.screenSize());
    });
  if (sdk) window->setWindowListener([sdk](engine::SdlWindow::WindowEvent e) { sdk->onWindowEvent(toAdEvent(e)); });
  KeyboardDriver keys(engine);

  content::startGame(engine);
  Clock::time_point last = Clock::now(), start = last;
  int frame = 0;
  bool failed = false;
  while (!window->quitRequested() && !engine.quitRequested()) {
    window->pumpEvents(engine);
    // The events just pumped may have closed the window; leaving here avoids one more game frame.
    if (window->quitRequested()) break;
    Clock::time_point now = Clock::now();
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
    last = now;
    // The driver is not stepped while the engine is paused. Its time step is capped at
    // kMaxFrameNs, so a long stall does not arrive as one huge step, and is turned into seconds:
    // 16000000 ns becomes 0.016.
    if (!engine.paused())
      keys.step(readDriveKeys(*window), static_cast<float>(std::min<int64_t>(ns, engine::Time::kMaxFrameNs)) * 1e-9f);
    // Painted before the tick, so the overlay is ready whether the tick draws a game frame or
    // renderOverlayOnly draws it alone.
    if (overlay) overlay->paint(engine.screenSize(), renderer.overlay());
    int64_t framesBefore = engine.frameCount();
    engine.tick(ns);
    // No game frame ran (a full-screen advert is up): the advert is all there is to draw.
    if (engine.frameCount() == framesBefore) renderer.renderOverlayOnly();
    ++frame;
    // A frame count of 0 or less means no limit, so neither the screenshot nor the early exit
    // below takes place.
    bool lastFrame = o.frames > 0 && frame >= o.frames;
    if (lastFrame && !o.screenshot.empty()) {
      engine::Vec2 s = engine.screenSize();
      int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
      // The pixels are read before the swap, because OpenGL leaves the back buffer undefined after
      // it.
      std::vector<uint8_t> pixels = renderer.readPixels(w, h);
      // A short read is caught before writePng walks the buffer: 1280 by 720 needs exactly 3686400
      // bytes.
      if (pixels.size() != static_cast<size_t>(w) * h * 4 || !writePng(o.screenshot, w, h, pixels.data())) {
        std::fprintf(stderr, "carpark: could not write the screenshot %s\n", o.screenshot.c_str());
        failed = true;
      }
    }
    window->swap();
    if (lastFrame) break;
  }
  // The second test keeps the average from dividing by zero when the loop ended before a full
  // frame. As an example, 300 frames in 5000 ms give 16.67 ms a frame.
  if (o.frames > 0 && frame > 0) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(stderr, "carpark: %d frames in %.0f ms, %.2f ms a frame\n", frame, ms, ms / frame);
  }
  // platformBackend was declared after the engine and is therefore destroyed before it, so the
  // platform must let go of the pointer first. The early return after a renderer failure does the
  // same.
  if (platform) platform->setBackend(nullptr);
  return failed ? 1 : 0;
}

}  // namespace app

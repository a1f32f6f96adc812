#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

float normalisedAxis(Sint16 v, bool trigger) {
  float f = v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
  return trigger ? std::clamp(f, 0.0f, 1.0f) : std::clamp(f, -1.0f, 1.0f);
}

}  // namespace

bool isOpenableAddress(const std::string& url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = lower(url.substr(0, colon));
  std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.rfind("//", 0) != 0) return false;
    size_t hostEnd = rest.find_first_of("/?#", 2);
    std::string host = rest.substr(2, hostEnd == std::string::npos ? std::string::npos : hostEnd - 2);
    // A host of letters, digits, dots and dashes (an optional port), no user part.
    if (host.empty() || host.find('@') != std::string::npos) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':';
    });
  }
  // The store's own addresses: market://details?id=..., market://search?q=...
  if (scheme == "market") return rest.rfind("//", 0) == 0 && rest.size() > 2;
  return false;
}

SdlWindow::SdlWindow(const Options& options) {
  if (SDL_InitSubSystem(kSubsystems) != 0) throw Unavailable(std::string("SDL could not start: ") + SDL_GetError());
  ownsSdl_ = true;
  // Without a display SDL falls back to drivers that show nothing; those count as no window
  // unless asked for by name (SDL_VIDEODRIVER).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(kSubsystems);
    ownsSdl_ = false;
    throw Unavailable("no display: neither DISPLAY nor WAYLAND_DISPLAY leads to one");
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.glContext) {
#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(kSubsystems);
    throw Unavailable("no window: " + why);
  }
  if (options.glContext) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      std::string why = SDL_GetError();
      SDL_DestroyWindow(window_);
      SDL_QuitSubSystem(kSubsystems);
      throw Unavailable("no OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(1);
  }
  limitSize();
  // Controllers plugged in before start arrive as device-added events on the first pump.
}

SdlWindow::~SdlWindow() {
  for (auto& c : controllers_) SDL_GameControllerClose(c.second);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsSdl_) SDL_QuitSubSystem(kSubsystems);
}

void SdlWindow::limitSize() {
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  if (!context_) return;
  // A larger drawable than the GL can render into makes the driver fail (or crash) on the first
  // frame at that size, so the window is held within the driver's limits.
  using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
  auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  if (!getIntegerv) return;
  GLint viewport[2] = {0, 0}, renderbuffer = 0;
  getIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  const int maxW = std::min(viewport[0], renderbuffer), maxH = std::min(viewport[1], renderbuffer);
  if (maxW < kMinimumWidth || maxH < kMinimumHeight) return;  // a driver that answers nothing useful
  maxDrawable_ = {static_cast<float>(maxW), static_cast<float>(maxH)};
  // The limits are in pixels, the window's size in points: on a high-density display a point
  // covers more than one pixel.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  const int sx = ww > 0 && pw > ww ? (pw + ww - 1) / ww : 1, sy = wh > 0 && ph > wh ? (ph + wh - 1) / wh : 1;
  SDL_SetWindowMaximumSize(window_, maxW / sx, maxH / sy);
}

Vec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  // Fullscreen on a display larger than the GL's limits: the game draws within the limits.
  if (maxDrawable_.x > 0) {
    w = std::min(w, static_cast<int>(maxDrawable_.x));
    h = std::min(h, static_cast<int>(maxDrawable_.y));
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindow::setFullscreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::swap() {
  if (context_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::updateScreenSize(Engine& engine) {
  Vec2 s = drawableSize();
  if (s.x > 0 && s.y > 0) engine.setScreenSize(s);
  sizeKnown_ = true;
}

void SdlWindow::pumpEvents(Engine& engine) {
  if (!sizeKnown_) updateScreenSize(engine);
  pressedKeys_.clear();
  pressedButtons_.clear();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(ev, engine);
}

void SdlWindow::pushPointer(Engine& engine, PointerEvent::Type type, int id, Vec2 position) {
  if (pointerFilter_ && pointerFilter_(type, id, position)) return;
  engine.input().push(type, id, position);
}

int SdlWindow::fingerPointer(int64_t fingerId, bool allocate) {
  for (auto& f : fingers_)
    if (f.sdlId == fingerId) return f.pointer;
  if (!allocate) return -1;
  // The lowest free id from 1, so ids stay small and are reused as fingers lift.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == id; })) ++id;
  fingers_.push_back({fingerId, id, {}});
  return id;
}

void SdlWindow::releaseFinger(int64_t fingerId) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == fingerId; });
}

void SdlWindow::letGoOfEverything(Engine& engine) {
  keys_.fill(false);
  if (mouseDown_) {
    mouseDown_ = false;
    pushPointer(engine, PointerEvent::Type::Up, 0, mouseAt_);
  }
  std::vector<Finger> held;
  held.swap(fingers_);
  for (const Finger& f : held) pushPointer(engine, PointerEvent::Type::Up, f.pointer, f.at);
}

void SdlWindow::handle(const SDL_Event& ev, Engine& engine) {
  Vec2 size = engine.screenSize();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Mouse coordinates are window points; the engine counts drawable pixels from the bottom.
  auto mousePoint = [&](int x, int y) {
    float sx = ww > 0 ? size.x / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? size.y / static_cast<float>(wh) : 1.0f;
    return Vec2{static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy};
  };
  auto fingerPoint = [&](float x, float y) { return Vec2{x * size.x, (1.0f - y) * size.y}; };
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.windowID != SDL_GetWindowID(window_)) break;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          updateScreenSize(engine);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (windowListener_) windowListener_(WindowEvent::FocusGained);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          letGoOfEverything(engine);
          if (windowListener_) windowListener_(WindowEvent::FocusLost);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          if (windowListener_) windowListener_(WindowEvent::Minimised);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (windowListener_) windowListener_(WindowEvent::Restored);
          break;
        default:
          break;
      }
      break;
    // SDL also reports every finger as a mouse (SDL_TOUCH_MOUSEID): those copies are dropped so a
    // finger counts once, as the finger.
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      mouseAt_ = mousePoint(ev.button.x, ev.button.y);
      pushPointer(engine, PointerEvent::Type::Down, 0, mouseAt_);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      mouseAt_ = mousePoint(ev.motion.x, ev.motion.y);
      pushPointer(engine, PointerEvent::Type::Move, 0, mouseAt_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      pushPointer(engine, PointerEvent::Type::Up, 0, mousePoint(ev.button.x, ev.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      bool down = ev.type == SDL_FINGERDOWN;
      int id = fingerPointer(ev.tfinger.fingerId, down);
      if (id <= 0) break;
      Vec2 at = fingerPoint(ev.tfinger.x, ev.tfinger.y);
      for (Finger& f : fingers_)
        if (f.pointer == id) f.at = at;  // where a lost focus lifts it
      pushPointer(engine, down ? PointerEvent::Type::Down : PointerEvent::Type::Move, id, at);
      break;
    }
    case SDL_FINGERUP: {
      int id = fingerPointer(ev.tfinger.fingerId, false);
      if (id > 0) pushPointer(engine, PointerEvent::Type::Up, id, fingerPoint(ev.tfinger.x, ev.tfinger.y));
      releaseFinger(ev.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
      if (ev.key.keysym.scancode >= 0 && ev.key.keysym.scancode < kScancodes) {
        if (!ev.key.repeat && !keys_[ev.key.keysym.scancode]) pressedKeys_.push_back(ev.key.keysym.scancode);
        keys_[ev.key.keysym.scancode] = true;
      }
      break;
    case SDL_KEYUP:
      if (ev.key.keysym.scancode >= 0 && ev.key.keysym.scancode < kScancodes) keys_[ev.key.keysym.scancode] = false;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
        SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (std::none_of(controllers_.begin(), controllers_.end(), [&](const auto& e) { return e.first == jid; })) {
          controllers_.emplace_back(jid, c);
          const char* name = SDL_GameControllerName(c);
          engine.log().info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
        } else {
          SDL_GameControllerClose(c);  // opened twice: SDL counts the references
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (it->first == ev.cdevice.which) {
          SDL_GameControllerClose(it->second);
          controllers_.erase(it);
          axes_.fill(0.0f);
          buttons_.fill(false);
          break;
        }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (ev.caxis.axis < kAxes)
        axes_[ev.caxis.axis] = normalisedAxis(ev.caxis.value, ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                                                  ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (ev.cbutton.button < kButtons) {
        if (!buttons_[ev.cbutton.button]) pressedButtons_.push_back(ev.cbutton.button);
        buttons_[ev.cbutton.button] = true;
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (ev.cbutton.button < kButtons) buttons_[ev.cbutton.button] = false;
      break;
    default:
      break;
  }
}

bool SdlWindow::keyHeld(int scancode) const { return scancode >= 0 && scancode < kScancodes && keys_[scancode]; }

bool SdlWindow::keyPressed(int scancode) const {
  return std::find(pressedKeys_.begin(), pressedKeys_.end(), scancode) != pressedKeys_.end();
}

float SdlWindow::axis(int a) const { return a >= 0 && a < kAxes ? axes_[a] : 0.0f; }

bool SdlWindow::buttonHeld(int b) const { return b >= 0 && b < kButtons && buttons_[b]; }

bool SdlWindow::buttonPressed(int b) const {
  return std::find(pressedButtons_.begin(), pressedButtons_.end(), b) != pressedButtons_.end();
}

bool SdlWindow::openAddress(const std::string& url, Log& log) {
  if (!isOpenableAddress(url)) {
    log.warning("Refused to open the address \"" + url + "\": only http(s) and store addresses are opened");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log.warning("Could not open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void SdlWindow::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace engine

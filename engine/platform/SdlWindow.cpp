/*
 * Opens the game's SDL window, with an OpenGL context if asked, and turns SDL's events into the
 * engine's pointer input and into key and gamepad state that the game can query. The constructor
 * creates the window and sets its size limits; after that pumpEvents drives everything, passing
 * each queued event to handle. Pointer events go through a filter to the engine's input, while
 * keys, buttons and axes stay in arrays here until the next event changes them. Synthetic input is
 * posted to the same SDL queue, so it shows only after the next pump.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// Start and shutdown share this mask because SDL counts references for each subsystem, so the two
// calls must name the same ones.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// SDL's codes for the engine's keys, gamepad buttons and axes, in the engine's order.
constexpr SDL_Scancode kScancodeOf[kKeyCount] = {
    SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT, SDL_SCANCODE_W,
    SDL_SCANCODE_A,      SDL_SCANCODE_S,    SDL_SCANCODE_D,      SDL_SCANCODE_1,     SDL_SCANCODE_2,
    SDL_SCANCODE_3,      SDL_SCANCODE_4,    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_C,     SDL_SCANCODE_F3,
    SDL_SCANCODE_F11,    SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,   SDL_SCANCODE_KP_3,  SDL_SCANCODE_KP_4,
    SDL_SCANCODE_RETURN, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT,
};
// Too few entries would still compile, and the rest would be 0, which is SDL's A button. A button
// added to the engine's enum needs its entry here at the same position.
constexpr SDL_GameControllerButton kButtonOf[kPadButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
constexpr SDL_GameControllerAxis kAxisOf[kPadAxisCount] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// These lookups do not check the range, so the argument must be a real enumerator and not the
// count.
int scancodeOf(Key k) { return kScancodeOf[static_cast<size_t>(k)]; }
int buttonOf(PadButton b) { return kButtonOf[static_cast<size_t>(b)]; }
int axisOf(PadAxis a) { return kAxisOf[static_cast<size_t>(a)]; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Sint16 has one more negative step than positive, so each side has its own divisor: -32768 gives
// exactly -1 and 32767 exactly 1. Triggers are held to 0 and above.
float normalisedAxis(Sint16 v, bool trigger) {
  float f = v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
  return trigger ? std::clamp(f, 0.0f, 1.0f) : std::clamp(f, -1.0f, 1.0f);
}

}  // namespace

// Works as an allow list: the scheme is cut off at the first colon and compared in lower case, and
// whatever matches no branch is refused. Spaces, control characters and DEL are refused anywhere
// in the text.
bool isOpenableAddress(const std::string& url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  // Both a missing colon and an empty scheme are refused here, so the substr calls below have a
  // valid position.
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = lower(url.substr(0, colon));
  std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.rfind("//", 0) != 0) return false;
    // The search starts at 2 to skip the leading slashes. For a rest of "//ab.cd/x" it stops at 7,
    // and the host is the 5 characters "ab.cd"; with no delimiter the host runs to the end.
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

SdlWindow::Subsystems::Subsystems() {
  if (SDL_InitSubSystem(kSubsystems) != 0) throw Unavailable(std::string("SDL could not start: ") + SDL_GetError());
}
SdlWindow::Subsystems::~Subsystems() { SDL_QuitSubSystem(kSubsystems); }

void SdlWindow::Release::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void SdlWindow::Release::operator()(_SDL_GameController* c) const { SDL_GameControllerClose(c); }
void SdlWindow::ReleaseContext::operator()(void* context) const { SDL_GL_DeleteContext(context); }

// Throws Unavailable when no usable window or context can be had; whatever was created by then is
// released by the members that own it.
SdlWindow::SdlWindow(const Options& options) {
  // Without a display SDL falls back to drivers that show nothing; those count as no window
  // unless asked for by name (SDL_VIDEODRIVER).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL picks its driver when the video subsystem starts, so that must have happened before this
  // check.
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER"))
    throw Unavailable("no display: neither DISPLAY nor WAYLAND_DISPLAY leads to one");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // SDL reads these attributes while it creates the window and the context, so they have to be set
  // before either exists.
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
  // A multisampled framebuffer first when asked; a system that has none such refuses the
  // window or its context, and then it opens single-sampled.
  for (const int samples : {options.glContext ? std::max(options.samples, 0) : 0, 0}) {
    if (options.glContext) {
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags));
    if (window_ && options.glContext) context_.reset(SDL_GL_CreateContext(window_.get()));
    if (window_ && (context_ || !options.glContext)) break;
    // The last try keeps what it made, so the checks below can tell a missing window from a
    // missing context. Before a retry the context is released first, as it belongs to the window.
    if (samples == 0) break;
    context_.reset();
    window_.reset();
  }
  if (!window_) throw Unavailable(std::string("no window: ") + SDL_GetError());
  if (options.glContext) {
    if (!context_) throw Unavailable(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_.get(), context_.get());
    // Swaps wait for the display's refresh where the driver allows it. The result is not checked,
    // so a driver that refuses still runs the game.
    SDL_GL_SetSwapInterval(1);
    int buffers = 0, got = 0;
    // The driver may grant another count than the one asked for, so it is read back from the
    // context, which must be current by now. If either query fails, samples_ keeps its earlier
    // value.
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) == 0 && buffers > 0 &&
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0)
      samples_ = std::max(got, 0);
    // Later windows (a test's next one) ask for what their own options say.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  }
  limitSize();
  // Controllers plugged in before start arrive as device-added events on the first pump.
}

// The members do the cleanup in reverse order of declaration. The context needs its window, and
// both need SDL's subsystems, so reordering those members changes the shutdown.
SdlWindow::~SdlWindow() = default;

// Sets the minimum size for any window, and a maximum only when a GL context is there to ask. The
// context must be current, as the constructor has made it.
void SdlWindow::limitSize() {
  SDL_SetWindowMinimumSize(window_.get(), kMinimumWidth, kMinimumHeight);
  if (!context_) return;
  // A larger drawable than the GL can render into makes the driver fail (or crash) on the first
  // frame at that size, so the window is held within the driver's limits.
  using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
  // The function is looked up through SDL at run time, so this code needs no direct link to a GL
  // library for it.
  auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  if (!getIntegerv) return;
  GLint viewport[2] = {0, 0}, renderbuffer = 0;
  getIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  // A frame must fit both the viewport and a renderbuffer, so the smaller limit counts. Both start
  // at 0, so a query that writes nothing ends at the next check, with no maximum set.
  const int maxW = std::min(viewport[0], renderbuffer), maxH = std::min(viewport[1], renderbuffer);
  if (maxW < kMinimumWidth || maxH < kMinimumHeight) return;  // a driver that answers nothing useful
  maxDrawable_ = {static_cast<float>(maxW), static_cast<float>(maxH)};
  // The limits are in pixels, the window's size in points: on a high-density display a point
  // covers more than one pixel.
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_.get(), &pw, &ph);
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  // The scale is rounded up so that the limit errs on the small side. With 3000 pixels over 2000
  // points it is 2, and a limit of 16384 pixels becomes 8192 points, or 12288 real pixels; a scale
  // of 1 would allow 24576.
  const int sx = ww > 0 && pw > ww ? (pw + ww - 1) / ww : 1, sy = wh > 0 && ph > wh ? (ph + wh - 1) / wh : 1;
  SDL_SetWindowMaximumSize(window_.get(), maxW / sx, maxH / sy);
}

// Returns pixels, falling back to the window's size when SDL reports no drawable. The result can
// still be 0, which updateScreenSize checks for.
Vec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_.get(), &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_.get(), &w, &h);
  // Fullscreen on a display larger than the GL's limits: the game draws within the limits.
  if (maxDrawable_.x > 0) {
    w = std::min(w, static_cast<int>(maxDrawable_.x));
    h = std::min(h, static_cast<int>(maxDrawable_.y));
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool SdlWindow::setFullscreen(bool on) {
  // The desktop variant covers the screen at the desktop's own resolution, without changing the
  // display mode; 0 goes back to a window.
  return SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_.get(), title.c_str()); }

void SdlWindow::swap() {
  if (context_) SDL_GL_SwapWindow(window_.get());
}

void SdlWindow::updateScreenSize(Engine& engine) {
  Vec2 s = drawableSize();
  // An empty size is not passed on, so the engine keeps its last one and later scaling does not
  // work with 0.
  if (s.x > 0 && s.y > 0) engine.setScreenSize(s);
  sizeKnown_ = true;
}

// Meant to run once per frame: the pressed lists are emptied before polling, so a press is
// reported until the next pump and no longer. Held keys, buttons and axes carry over. The size is
// set first because handle scales pointer positions by it.
void SdlWindow::pumpEvents(Engine& engine) {
  if (!sizeKnown_) updateScreenSize(engine);
  pressedKeys_.clear();
  pressedButtons_.clear();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(ev, engine);
}

void SdlWindow::pushPointer(Engine& engine, PointerEvent::Type type, int id, Vec2 position) {
  // A filter that returns true consumes the event, and the engine's input never sees it. The mouse
  // and finger tracking is kept by the callers either way.
  if (pointerFilter_ && pointerFilter_(type, id, position)) return;
  engine.input().push(type, id, position);
}

// Maps SDL's finger id to a small pointer id, with 0 left to the mouse. With 1 and 2 in use,
// lifting 1 makes the next finger 1 again. An unknown finger gives -1 unless allocate is set.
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

// Releases may never arrive once the window has lost focus, so each open press is ended here at
// its last known position. Without this a key or drag could stay held.
void SdlWindow::letGoOfEverything(Engine& engine) {
  keys_.fill(false);
  if (mouseDown_) {
    mouseDown_ = false;
    pushPointer(engine, PointerEvent::Type::Up, 0, mouseAt_);
  }
  std::vector<Finger> held;
  // The list is emptied before the Up events go out, so a later motion or lift of these fingers
  // finds no pointer and is dropped, and no pointer is lifted twice.
  held.swap(fingers_);
  for (const Finger& f : held) pushPointer(engine, PointerEvent::Type::Up, f.pointer, f.at);
}

void SdlWindow::handle(const SDL_Event& ev, Engine& engine) {
  Vec2 size = engine.screenSize();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  // Mouse coordinates are window points; the engine counts drawable pixels from the bottom.
  auto mousePoint = [&](int x, int y) {
    float sx = ww > 0 ? size.x / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? size.y / static_cast<float>(wh) : 1.0f;
    return Vec2{static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy};
  };
  // SDL gives finger positions as fractions of the window, so (0.25, 0.25) on a 1600x1200 screen
  // is (400, 900).
  auto fingerPoint = [&](float x, float y) { return Vec2{x * size.x, (1.0f - y) * size.y}; };
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      // The event queue is shared by all of the process's SDL windows, so events for another one
      // are skipped.
      if (ev.window.windowID != SDL_GetWindowID(window_.get())) break;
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
          // Runs before the listener, so a listener that pauses the game finds the pointers
          // already lifted.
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
      // Only the left button acts as a pointer, and a second press without a release is ignored,
      // so Down and Up stay paired.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      mouseAt_ = mousePoint(ev.button.x, ev.button.y);
      pushPointer(engine, PointerEvent::Type::Down, 0, mouseAt_);
      break;
    case SDL_MOUSEMOTION:
      // Motion counts only during a press; the engine gets no hover events.
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      mouseAt_ = mousePoint(ev.motion.x, ev.motion.y);
      pushPointer(engine, PointerEvent::Type::Move, 0, mouseAt_);
      break;
    case SDL_MOUSEBUTTONUP:
      // After a lost focus mouseDown_ is already false, so the late release does not send a second
      // Up.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      pushPointer(engine, PointerEvent::Type::Up, 0, mousePoint(ev.button.x, ev.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      bool down = ev.type == SDL_FINGERDOWN;
      // Only a touch-down may allocate an id. Motion of a finger that was never seen down, or was
      // already let go, gives -1 and is skipped.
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
      // The id is freed only after its Up is sent, so a new finger cannot take it over in between.
      releaseFinger(ev.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
      if (ev.key.keysym.scancode >= 0 && ev.key.keysym.scancode < kScancodes) {
        // A press is recorded once, when the key goes from up to down. A repeat still marks the
        // key as held, so a key kept down across a lost focus can read as held again without a new
        // press.
        if (!ev.key.repeat && !keys_[ev.key.keysym.scancode]) pressedKeys_.push_back(ev.key.keysym.scancode);
        keys_[ev.key.keysym.scancode] = true;
      }
      break;
    case SDL_KEYUP:
      if (ev.key.keysym.scancode >= 0 && ev.key.keysym.scancode < kScancodes) keys_[ev.key.keysym.scancode] = false;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is an instance id. The
      // instance id is therefore looked up here and stored as the key for removal.
      if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
        SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (std::none_of(controllers_.begin(), controllers_.end(), [&](const auto& e) { return e.first == jid; })) {
          controllers_.emplace_back(jid, ControllerHandle(c));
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
          controllers_.erase(it);
          // All controllers write to the same arrays, so removing any of them clears the lot.
          // Otherwise a stick or button held at unplugging would stay held.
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
        // As with keys, only the change from up to down counts as a press. The array is shared, so
        // a button already held on one controller hides the press on another.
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

bool SdlWindow::keyHeld(Key k) const { return keys_[scancodeOf(k)]; }

// A key tapped down and up within one pump is still reported here, although keyHeld is already
// false by then.
bool SdlWindow::keyPressed(Key k) const {
  return std::find(pressedKeys_.begin(), pressedKeys_.end(), scancodeOf(k)) != pressedKeys_.end();
}

float SdlWindow::axis(PadAxis a) const { return axes_[axisOf(a)]; }

bool SdlWindow::buttonHeld(PadButton b) const { return buttons_[buttonOf(b)]; }

bool SdlWindow::buttonPressed(PadButton b) const {
  return std::find(pressedButtons_.begin(), pressedButtons_.end(), buttonOf(b)) != pressedButtons_.end();
}

// The event starts zeroed, so its repeat flag is 0 and handle can take it as a new press.
void SdlWindow::postKey(Key k, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.windowID = SDL_GetWindowID(window_.get());
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = static_cast<SDL_Scancode>(scancodeOf(k));
  SDL_PushEvent(&ev);
}

// The inverse of the mapping in handle: with a 1600x1200 drawable and an 800x600 window, (200,
// 1100) goes back to (100, 50). Fractions are cut off, and an empty drawable gives 0 instead of a
// division by zero.
void SdlWindow::postMouseButton(Vec2 at, bool down) {
  // Engine pixels (bottom-left origin, drawable size) to window points from the top-left.
  Vec2 size = drawableSize();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.windowID = SDL_GetWindowID(window_.get());
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = size.x > 0 ? static_cast<int>(at.x * static_cast<float>(ww) / size.x) : 0;
  ev.button.y = size.y > 0 ? static_cast<int>((size.y - at.y) * static_cast<float>(wh) / size.y) : 0;
  SDL_PushEvent(&ev);
}

// Asks for the first display only and needs SDL's video subsystem running; a failed query returns
// a default Vec2.
Vec2 SdlWindow::desktopSize() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

// The address is checked before SDL hands it to the system. Either failure is logged as a warning
// and returned as false.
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

// The SDL window's event pump (events pushed into a hidden window become the engine's pointer
// input with y flipped and touch scaled, touch copies of the mouse dropped, keys and controller
// state kept, a resize becomes the screen size) and the filter on the addresses a desktop hands
// to the system.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SdlWindow.h"
#include "tests/support/SystemLibraryLeaks.h"
#include "tests/support/WasmSkips.h"

using namespace engine;

namespace {

std::unique_ptr<SdlWindow> hiddenWindow(std::string& why) {
  try {
    return std::make_unique<SdlWindow>(SdlWindow::Options{"test", 640, 480, true, false});
  } catch (const SdlWindow::Unavailable& e) {
    why = e.what();
    return nullptr;
  }
}

struct Seen {
  PointerEvent::Type type;
  int id;
  Vec2 at;
  bool operator==(const Seen& o) const { return type == o.type && id == o.id && at == o.at; }
};

using WindowEventSeen = SdlWindow::WindowEvent;

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{" << static_cast<int>(s.type) << ", id " << s.id << ", (" << s.at.x << ", " << s.at.y << ")}";
}

class SdlWindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    CARPARK_SKIP_IN_WASM("a window");
    std::string why;
    window = hiddenWindow(why);
    if (!window) GTEST_SKIP() << why;
    keepSystemLibrariesLoaded();
    engine.log().setEcho(false);
    window->pumpEvents(engine);  // the window's own start-up events, and its size
    engine.input().beginFrame();
    size = engine.screenSize();
  }
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.windowID = SDL_GetWindowID(window->handle());
      ev.motion.which = which;
      ev.motion.x = x, ev.motion.y = y;
      ev.motion.state = SDL_BUTTON_LMASK;
    } else {
      ev.button.windowID = SDL_GetWindowID(window->handle());
      ev.button.which = which;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = x, ev.button.y = y;
    }
    SDL_PushEvent(&ev);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x, ev.tfinger.y = y;
    SDL_PushEvent(&ev);
  }
  void key(Uint32 type, SDL_Scancode sc) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.windowID = SDL_GetWindowID(window->handle());
    ev.key.keysym.scancode = sc;
    SDL_PushEvent(&ev);
  }
  std::vector<Seen> pump() {
    window->pumpEvents(engine);
    std::vector<Seen> out;
    for (const PointerEvent& e : engine.input().beginFrame()) out.push_back({e.type, e.pointerId, e.position});
    return out;
  }

  std::unique_ptr<SdlWindow> window;
  Engine engine;
  Vec2 size;
};

}  // namespace

TEST_F(SdlWindowEvents, MouseAndFingersBecomePointersFromTheBottomLeft) {
  ASSERT_EQ(size, (Vec2{640, 480}));
  using T = PointerEvent::Type;
  mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no pointer
  mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  mouse(SDL_MOUSEMOTION, 120, 60);
  // SDL's mouse copies of a finger are dropped: the finger itself reports.
  mouse(SDL_MOUSEBUTTONDOWN, 320, 240, SDL_TOUCH_MOUSEID);
  mouse(SDL_MOUSEMOTION, 330, 250, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 91, 0.75f, 0.25f);
  finger(SDL_FINGERMOTION, 77, 0.5f, 0.75f);
  finger(SDL_FINGERUP, 77, 0.5f, 0.75f);
  mouse(SDL_MOUSEBUTTONUP, 320, 240, SDL_TOUCH_MOUSEID);
  mouse(SDL_MOUSEBUTTONUP, 130, 70);
  std::vector<Seen> want = {
      {T::Down, 0, {100, 430}}, {T::Move, 0, {120, 420}}, {T::Down, 1, {160, 240}}, {T::Down, 2, {480, 360}},
      {T::Move, 1, {320, 120}}, {T::Up, 1, {320, 120}},   {T::Up, 0, {130, 410}},
  };
  EXPECT_EQ(pump(), want);

  // A lifted finger's id is free again; the finger still down keeps its own.
  finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f);
  finger(SDL_FINGERUP, 91, 0.5f, 0.5f);
  std::vector<Seen> again = {{T::Down, 1, {0, 480}}, {T::Up, 2, {320, 240}}};
  EXPECT_EQ(pump(), again);
}

TEST_F(SdlWindowEvents, FilterTakesPointersKeysAndControllerAreKeptResizeAndQuitAreSeen) {
  std::vector<Seen> offered;
  window->setPointerFilter([&](PointerEvent::Type t, int id, Vec2 p) {
    offered.push_back({t, id, p});
    return t == PointerEvent::Type::Down;
  });
  mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  mouse(SDL_MOUSEBUTTONUP, 5, 5);
  // The press was taken; the engine drops the release of a pointer it never saw go down.
  EXPECT_TRUE(pump().empty());
  std::vector<Seen> both = {{PointerEvent::Type::Down, 0, {5, 475}}, {PointerEvent::Type::Up, 0, {5, 475}}};
  EXPECT_EQ(offered, both);
  window->setPointerFilter(nullptr);

  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  axis.caxis.value = 32767;
  SDL_PushEvent(&axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = -32768;
  SDL_PushEvent(&axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  SDL_PushEvent(&button);
  pump();
  EXPECT_TRUE(window->keyHeld(Key::Up));
  EXPECT_TRUE(window->keyPressed(Key::Up));
  EXPECT_FLOAT_EQ(window->axis(PadAxis::RightTrigger), 1.0f);
  EXPECT_FLOAT_EQ(window->axis(PadAxis::LeftX), -1.0f);
  EXPECT_TRUE(window->buttonPressed(PadButton::A));
  pump();
  EXPECT_TRUE(window->keyHeld(Key::Up));
  EXPECT_FALSE(window->keyPressed(Key::Up));  // pressed once, held since
  EXPECT_FALSE(window->buttonPressed(PadButton::A));
  EXPECT_TRUE(window->buttonHeld(PadButton::A));
  key(SDL_KEYUP, SDL_SCANCODE_UP);
  pump();
  EXPECT_FALSE(window->keyHeld(Key::Up));

  // A new window size becomes the engine's screen size (the window system answers in its time).
  SDL_SetWindowSize(window->handle(), 800, 600);
  for (int i = 0; i < 100 && engine.screenSize() != Vec2{800, 600}; ++i) {
    SDL_Delay(10);
    pump();
  }
  EXPECT_EQ(engine.screenSize(), (Vec2{800, 600}));

  EXPECT_FALSE(window->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  pump();
  EXPECT_TRUE(window->quitRequested());
}

TEST(OpenableAddress, OnlyWebAndStoreAddressesAreHandedToTheSystem) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=vud.urovevi.mavik", true},
      {"https://urovevigames.github.io/privacy-policy.html", true},
      {"http://example.org", true},
      {"HTTPS://Example.org:8443/a#b", true},
      {"market://details?id=vud.urovevi.mavik", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"store/apps/details?id=x", false},
      {"", false},
      {"https://", false},
      {"https:/play.google.com", false},
      {"https://user@evil.example/", false},
      {"https://play.google.com/a b", false},
      {"https://play.google.com/\n--x", false},
      {"market:", false},
      {"smb://host/share", false},
      {"mailto:someone@example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableAddress(c.url), c.ok) << c.url;

  Log log;
  log.setEcho(false);
  EXPECT_FALSE(SdlWindow::openAddress("file:///etc/passwd", log));
  EXPECT_TRUE(log.contains("Refused to open the address \"file:///etc/passwd\""));
}

// Each engine key, gamepad button and axis comes from its own SDL code: a slip in the window's
// table would drive with the wrong key (or none).
TEST_F(SdlWindowEvents, EveryEngineKeyButtonAndAxisReadsItsOwnSdlCode) {
  const std::pair<Key, SDL_Scancode> keys[] = {
      {Key::Up, SDL_SCANCODE_UP},         {Key::Down, SDL_SCANCODE_DOWN},     {Key::Left, SDL_SCANCODE_LEFT},
      {Key::Right, SDL_SCANCODE_RIGHT},   {Key::W, SDL_SCANCODE_W},           {Key::A, SDL_SCANCODE_A},
      {Key::S, SDL_SCANCODE_S},           {Key::D, SDL_SCANCODE_D},           {Key::Num1, SDL_SCANCODE_1},
      {Key::Num2, SDL_SCANCODE_2},        {Key::Num3, SDL_SCANCODE_3},        {Key::Num4, SDL_SCANCODE_4},
      {Key::Escape, SDL_SCANCODE_ESCAPE}, {Key::C, SDL_SCANCODE_C},           {Key::F3, SDL_SCANCODE_F3},
      {Key::F11, SDL_SCANCODE_F11},       {Key::Keypad1, SDL_SCANCODE_KP_1},  {Key::Keypad2, SDL_SCANCODE_KP_2},
      {Key::Keypad3, SDL_SCANCODE_KP_3},  {Key::Keypad4, SDL_SCANCODE_KP_4},  {Key::Return, SDL_SCANCODE_RETURN},
      {Key::LeftAlt, SDL_SCANCODE_LALT},  {Key::RightAlt, SDL_SCANCODE_RALT},
  };
  ASSERT_EQ(std::size(keys), static_cast<size_t>(kKeyCount));
  for (const auto& [k, sc] : keys) {
    key(SDL_KEYDOWN, sc);
    pump();
    for (const auto& [other, unused] : keys) {
      EXPECT_EQ(window->keyHeld(other), other == k) << "scancode " << sc << ", key " << static_cast<int>(other);
      EXPECT_EQ(window->keyPressed(other), other == k) << "scancode " << sc << ", key " << static_cast<int>(other);
    }
    key(SDL_KEYUP, sc);
    pump();
    EXPECT_FALSE(window->keyHeld(k)) << "scancode " << sc;
  }

  const std::pair<PadButton, SDL_GameControllerButton> buttons[] = {
      {PadButton::A, SDL_CONTROLLER_BUTTON_A},
      {PadButton::B, SDL_CONTROLLER_BUTTON_B},
      {PadButton::X, SDL_CONTROLLER_BUTTON_X},
      {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
      {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
      {PadButton::Guide, SDL_CONTROLLER_BUTTON_GUIDE},
      {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
      {PadButton::LeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK},
      {PadButton::RightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
      {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
      {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
      {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
      {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
  };
  ASSERT_EQ(std::size(buttons), static_cast<size_t>(kPadButtonCount));
  for (const auto& [b, code] : buttons) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    ev.cbutton.button = static_cast<Uint8>(code);
    SDL_PushEvent(&ev);
    pump();
    for (const auto& [other, unused] : buttons)
      EXPECT_EQ(window->buttonPressed(other), other == b) << "button " << code << ", pad " << static_cast<int>(other);
    ev.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&ev);
    pump();
    EXPECT_FALSE(window->buttonHeld(b)) << "button " << code;
  }

  // Sticks to -1..1, triggers to 0..1: each axis set to its own value, then all read back.
  const std::pair<PadAxis, SDL_GameControllerAxis> axes[] = {
      {PadAxis::LeftX, SDL_CONTROLLER_AXIS_LEFTX},
      {PadAxis::LeftY, SDL_CONTROLLER_AXIS_LEFTY},
      {PadAxis::RightX, SDL_CONTROLLER_AXIS_RIGHTX},
      {PadAxis::RightY, SDL_CONTROLLER_AXIS_RIGHTY},
      {PadAxis::LeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
      {PadAxis::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
  };
  ASSERT_EQ(std::size(axes), static_cast<size_t>(kPadAxisCount));
  const Sint16 values[] = {-32768, 32767, 16384, -16384, 32767, 16384};
  for (size_t i = 0; i < std::size(axes); ++i) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.axis = static_cast<Uint8>(axes[i].second);
    ev.caxis.value = values[i];
    SDL_PushEvent(&ev);
  }
  pump();
  const float want[] = {-1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 0.5f};
  for (size_t i = 0; i < std::size(axes); ++i)
    EXPECT_NEAR(window->axis(axes[i].first), want[i], 1e-3f) << "axis " << axes[i].second;
}

// What a test posts arrives as the system's own event would: the key by its engine name, the
// click at the engine point it was posted at.
TEST_F(SdlWindowEvents, PostedKeysAndClicksArriveAsTheSystemWouldDeliverThem) {
  window->postKey(Key::F11, true);
  window->postMouseButton({100, 50}, true);
  std::vector<Seen> down = {{PointerEvent::Type::Down, 0, {100, 50}}};
  EXPECT_EQ(pump(), down);
  EXPECT_TRUE(window->keyPressed(Key::F11));
  EXPECT_FALSE(window->keyHeld(Key::F3));
  window->postKey(Key::F11, false);
  window->postMouseButton({100, 50}, false);
  std::vector<Seen> up = {{PointerEvent::Type::Up, 0, {100, 50}}};
  EXPECT_EQ(pump(), up);
  EXPECT_FALSE(window->keyHeld(Key::F11));
}

TEST_F(SdlWindowEvents, LosingFocusLetsGoOfHeldKeysTheMouseAndFingers) {
  // Their releases would reach another window: a key held into an alt-tab would keep driving.
  using T = PointerEvent::Type;
  std::vector<WindowEventSeen> heard;
  window->setWindowListener([&](SdlWindow::WindowEvent e) { heard.push_back(e); });
  key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  mouse(SDL_MOUSEMOTION, 120, 60);
  finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f);
  finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f);
  pump();
  ASSERT_TRUE(window->keyHeld(Key::Up));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.windowID = SDL_GetWindowID(window->handle());
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  std::vector<Seen> want = {{T::Up, 0, {120, 420}}, {T::Up, 1, {320, 240}}};
  EXPECT_EQ(pump(), want);
  EXPECT_FALSE(window->keyHeld(Key::Up));
  EXPECT_EQ(heard, std::vector<WindowEventSeen>{SdlWindow::WindowEvent::FocusLost});
  // Back in focus, a new press is a new pointer down as ever; the old finger's late lift is dropped.
  finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  EXPECT_EQ(pump(), (std::vector<Seen>{{T::Down, 0, {10, 470}}}));
}

// The window never grows past what the GL can draw into: a resize to the largest size a window
// system accepts is held at the GL's largest viewport and renderbuffer, the context keeps
// drawing and swapping, and the engine is told the size actually drawn. It never shrinks below
// a usable minimum either.
TEST(SdlWindowSize, HeldBetweenAUsableMinimumAndWhatTheGlCanDraw) {
  CARPARK_SKIP_IN_WASM("a window");
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(SdlWindow::Options{"test", 640, 480, true, true});
  } catch (const SdlWindow::Unavailable& e) {
    GTEST_SKIP() << e.what();
  }
  keepSystemLibrariesLoaded();
  using GetIntegerv = void (*)(unsigned, int*);
  using Clear = void (*)(unsigned);
  using Finish = void (*)();
  auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  ASSERT_TRUE(getIntegerv && clear && finish);
  int viewport[2] = {0, 0}, renderbuffer = 0;
  getIntegerv(0x0D3A /* GL_MAX_VIEWPORT_DIMS */, viewport);
  getIntegerv(0x84E8 /* GL_MAX_RENDERBUFFER_SIZE */, &renderbuffer);
  const int capW = std::min(viewport[0], renderbuffer), capH = std::min(viewport[1], renderbuffer);
  ASSERT_GT(capW, 0);
  EXPECT_EQ(window->maximumDrawable(), (Vec2{static_cast<float>(capW), static_cast<float>(capH)}));

  Engine engine;
  engine.log().setEcho(false);
  struct Case {
    int w, h;
  } cases[] = {{32767, 32767}, {32767, 200}, {100, 50}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window->handle(), c.w, c.h);
    for (int i = 0; i < 20; ++i) {
      SDL_Delay(10);
      window->pumpEvents(engine);
    }
    Vec2 drawn = window->drawableSize();
    EXPECT_LE(drawn.x, static_cast<float>(capW));
    EXPECT_LE(drawn.y, static_cast<float>(capH));
    EXPECT_GE(drawn.x, static_cast<float>(SdlWindow::kMinimumWidth));
    EXPECT_GE(drawn.y, static_cast<float>(SdlWindow::kMinimumHeight));
    EXPECT_EQ(engine.screenSize(), drawn);
    clear(0x4000 /* GL_COLOR_BUFFER_BIT */);
    window->swap();
    finish();
  }
}

// Edges are smoothed by a multisampled framebuffer where the system offers one. Asked for none,
// or for more samples than any framebuffer has, the window still opens; samples() is what the GL
// actually got.
TEST(SdlWindowSamples, MultisampledWhereOfferedElseSingleSampled) {
  CARPARK_SKIP_IN_WASM("a window");
  struct Case {
    const char* name;
    int asked;
  } cases[] = {{"four", 4}, {"none", 0}, {"more than any framebuffer has", 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SdlWindow> window;
    try {
      window = std::make_unique<SdlWindow>(SdlWindow::Options{"test", 320, 240, true, true, c.asked});
    } catch (const SdlWindow::Unavailable& e) {
      GTEST_SKIP() << e.what();
    }
    keepSystemLibrariesLoaded();
    using GetIntegerv = void (*)(unsigned, int*);
    auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    ASSERT_TRUE(getIntegerv);
    int glSamples = -1, maxSamples = 0;
    getIntegerv(0x80A9 /* GL_SAMPLES */, &glSamples);
    getIntegerv(0x8D57 /* GL_MAX_SAMPLES */, &maxSamples);
    EXPECT_EQ(window->samples(), glSamples);
    if (c.asked == 0 || c.asked > maxSamples) {
      EXPECT_EQ(window->samples(), 0);
    }
    std::printf("asked %d samples, got %d (GL_MAX_SAMPLES %d)\n", c.asked, window->samples(), maxSamples);
  }
}

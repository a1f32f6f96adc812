#include "app/drivers/KeyboardDriver.h"

#include <cmath>

#include "engine/adsdk/AdSdk.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiSystem.h"
#include "level/FPSCounter.h"
#include "level/PrefKeys.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

namespace app {

using vehicle::KeySteering;

namespace {

// The selector's four steps: D, P, N, R.
constexpr float kGearValues[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
// Within this of straight the keys' hand lets go; the wheel's own spring-back does the rest.
constexpr float kLetGoDegrees = 0.5f;
// A trigger pulled past this holds its pedal (the pedals are on or off).
constexpr float kPedalPull = 0.3f;

bool onTop(engine::Engine& e, engine::GameObject& obj, engine::Vec2 at) {
  auto* ui = e.system<engine::UiSystem>();
  if (!ui) return false;
  for (engine::GameObject* hit = ui->raycast(at); hit; hit = hit->parent())
    if (hit == &obj) return true;
  return false;
}

struct NamedKey {
  Key key;
  std::string_view name;
};
constexpr NamedKey kKeys[] = {
    {Key::Up, "Up"},         {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::W, "W"},           {Key::A, "A"},       {Key::S, "S"},       {Key::D, "D"},
    {Key::Num1, "1"},        {Key::Num2, "2"},    {Key::Num3, "3"},    {Key::Num4, "4"},
    {Key::Escape, "Escape"}, {Key::C, "C"},       {Key::F3, "F3"},     {Key::F11, "F11"},
};

}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

const char* keyNames() { return "Up Down Left Right W A S D 1 2 3 4 Escape C F3 F11"; }

// Up/W accelerate, Down/S brake, Left/A and Right/D steer, 1-4 the gears D P N R, Escape is the
// back key, C changes the camera view, F3 shows or hides the frame rate. F11 belongs to the
// window, not to the game.
DriveKeys driveKeysOf(const KeyStates& s) {
  DriveKeys k;
  k.accelerate = s.isHeld(Key::Up) || s.isHeld(Key::W);
  k.brake = s.isHeld(Key::Down) || s.isHeld(Key::S);
  k.left = s.isHeld(Key::Left) || s.isHeld(Key::A);
  k.right = s.isHeld(Key::Right) || s.isHeld(Key::D);
  const Key gears[4] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4};
  for (int g = 0; g < 4; ++g)
    if (s.wentDown(gears[g])) k.gear = g;
  k.back = s.wentDown(Key::Escape);
  k.view = s.wentDown(Key::C);
  k.fps = s.wentDown(Key::F3);
  return k;
}

bool KeyboardDriver::tap(const char* panelName, const char* name, int finger) {
  engine::GameObject* panel = engine_.find(panelName);
  engine::GameObject* button = panel ? panel->findDescendant(name) : nullptr;
  if (!button || !button->activeInHierarchy()) return false;
  engine::Vec2 c = screenCentreOf(*button);
  if (!onTop(engine_, *button, c)) return false;
  engine_.input().push(engine::PointerEvent::Type::Down, finger, c);
  tapFinger_ = finger;
  tapAt_ = c;
  return true;
}

void KeyboardDriver::step(const DriveKeys& k, float dt) {
  // The overlay is no control of the driving panel: the key works on every screen.
  if (k.fps)
    if (auto* overlay = engine_.liveInstance<level::FPSCounter>()) overlay->Toggle();
  // A tap: pressed one frame, lifted the next. After the pause the other fingers wait for the
  // pause panel to show; a view change leaves them where they are.
  if (tapFinger_ >= 0) {
    engine_.input().push(engine::PointerEvent::Type::Up, tapFinger_, tapAt_);
    bool paused = tapFinger_ == kPauseFinger;
    tapFinger_ = -1;
    if (paused) return;
  }
  // A full-screen advert is up: the game stands still behind it and the fingers stay as they
  // are; the back key closes the advert, as its X button does.
  if (auto* sdk = engine_.system<engine::adsdk::AdSdk>();
      sdk && sdk->fullScreen().kind != engine::adsdk::FullScreenKind::None) {
    if (k.back) sdk->closeFullScreen();
    return;
  }
  if (!hands_.findControls()) {
    hands_.releaseAll();
    steering_.reset();
    keyHand_ = false;
    gearWanted_ = -1;
    regripGas_ = false;
    // The settings screen up: the back key closes it, back to the menu or the pause panel. The
    // pause panel up: the back key resumes, as the phone's back button closes the panel.
    if (k.back && !tap("SettingsPanel", "Close", kPauseFinger)) tap("panelGamePaus", "clickResume", kPauseFinger);
    return;
  }
  if (k.back) {
    // Hands off first: a control that is hidden by the pause never hears of a later release.
    hands_.releaseAll();
    steering_.reset();
    keyHand_ = false;
    tap("panelGamePlay", "ClickPause", kPauseFinger);
    return;
  }
  if (k.view) tap("panelGamePlay", "CameraView", kViewFinger);

  if (k.gear >= 0 && k.gear < 4) gearWanted_ = k.gear;
  if (hands_.gearDragging()) {
    if (hands_.dragGear(kGearValues[dragGear_])) {
      if (gearWanted_ == dragGear_) gearWanted_ = -1;
      // The accelerator took its direction when it was pressed: press it again in the new gear.
      if (hands_.gasHeld()) regripGas_ = true;
    }
  } else if (gearWanted_ >= 0) {
    engine::Scrollbar& bar = *hands_.gear();
    if (bar.value() == bar.snap(kGearValues[gearWanted_])) {
      gearWanted_ = -1;
    } else {
      dragGear_ = gearWanted_;
      hands_.dragGear(kGearValues[dragGear_]);
    }
  }

  bool gas = k.accelerate || k.accelerator > kPedalPull;
  bool brake = k.brake || k.brakePedal > kPedalPull;
  if (regripGas_) {
    hands_.holdGas(false);
    regripGas_ = false;
  } else {
    hands_.holdGas(gas);
  }
  hands_.holdBrake(brake);

  steerWheel(k, dt);
}

void KeyboardDriver::steerWheel(const DriveKeys& k, float dt) {
  if (!hands_.steer()) {
    // The steering buttons in the wheel's place: a key, or the stick past its dead zone, holds
    // the button of its side, and the buttons' own response turns the steer.
    int dir = k.left == k.right ? 0 : (k.right ? 1 : -1);
    if (dir == 0 && std::fabs(k.steer) > KeySteering::kDeadZone) dir = k.steer > 0 ? 1 : -1;
    hands_.holdSteer(dir);
    return;
  }
  hands_.holdSteer(0);  // a finger left on a button when the wheel came back lifts
  vehicle::SteerWheel& wheel = *hands_.steer();
  const float full = wheel.maximumAngle();
  const float sensitivity = level::readFloat(engine_.prefs(), level::keys::SteerSensitivity);
  const float speed = wheel.steeredCar() ? wheel.steeredCar()->currentSpeed() : 0.0f;
  const float now = wheel.wheelAngle;
  const int dir = k.left == k.right ? 0 : (k.right ? 1 : -1);
  if (dir != 0 || (keyHand_ && hands_.wheelHeld() && std::fabs(now) > kLetGoDegrees)) {
    // Keys held, or just let go with the wheel still turned: the keys' hand has it.
    const float to = steering_.keys(dir, now, dt, sensitivity, speed, full);
    hands_.setWheel(to, std::fabs(to - now) + 1.0f);
    keyHand_ = true;
    return;
  }
  steering_.reset();
  keyHand_ = false;
  if (std::fabs(k.steer) > KeySteering::kDeadZone)
    hands_.setWheel(KeySteering::stick(k.steer, sensitivity, full), kStickRate * dt);
  else
    hands_.releaseWheel();
}

}  // namespace app

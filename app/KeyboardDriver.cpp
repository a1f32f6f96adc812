#include "app/KeyboardDriver.h"

#include <cmath>

#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiSystem.h"
#include "vehicle/SteerWheel.h"

namespace app {

namespace {

// The selector's four steps: D, P, N, R.
constexpr float kGearValues[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
// A trigger pulled past this holds its pedal (the pedals are on or off).
constexpr float kPedalPull = 0.3f;

bool onTop(engine::Engine& e, engine::GameObject& obj, engine::Vec2 at) {
  auto* ui = e.system<engine::UiSystem>();
  if (!ui) return false;
  for (engine::GameObject* hit = ui->raycast(at); hit; hit = hit->parent())
    if (hit == &obj) return true;
  return false;
}

}  // namespace

bool KeyboardDriver::tap(const char* name, int finger) {
  engine::GameObject* panel = engine_.find("panelGamePlay");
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
  // A tap: pressed one frame, lifted the next. After the pause the other fingers wait for the
  // pause panel to show; a view change leaves them where they are.
  if (tapFinger_ >= 0) {
    engine_.input().push(engine::PointerEvent::Type::Up, tapFinger_, tapAt_);
    bool paused = tapFinger_ == kPauseFinger;
    tapFinger_ = -1;
    if (paused) return;
  }
  if (!hands_.findControls()) {
    hands_.releaseAll();
    gearWanted_ = -1;
    regripGas_ = false;
    return;
  }
  if (k.pause) {
    // Hands off first: a control that is hidden by the pause never hears of a later release.
    hands_.releaseAll();
    tap("ClickPause", kPauseFinger);
    return;
  }
  if (k.view) tap("CameraView", kViewFinger);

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

  float full = hands_.steer()->maximumAngle();
  if (k.left != k.right)
    hands_.setWheel(k.right ? full : -full, kTurnRate * dt);
  else if (std::fabs(k.steer) > kDeadZone)
    hands_.setWheel(engine::clampf(k.steer, -1.0f, 1.0f) * full, kTurnRate * dt);
  else
    hands_.releaseWheel();
}

}  // namespace app

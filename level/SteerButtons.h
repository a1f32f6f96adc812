#pragma once
// The steering control the player chose ("steerControl"): the on-screen wheel (0) or a left and a
// right button in its place (1). It shows the one chosen whenever the driving panel comes up and
// as soon as the key changes. With the buttons, a held button turns the steer as a held arrow key
// turns the wheel (a nudge at once, then faster the longer it is held, scaled by
// "steerSensitivity"); let go, the steer comes back to straight, faster the faster the car goes.
// Both buttons held, or none, is straight ahead.
#include "engine/core/Component.h"
#include "level/PrefKeys.h"
#include "vehicle/KeySteering.h"

namespace engine {
class GameObject;
}

namespace vehicle {
class car;
class SteerButton;
}  // namespace vehicle

namespace level {

class SteerButtons : public engine::Component {
  CARPARK_COMPONENT(SteerButtons)

 public:
  engine::GameObject* Wheel = nullptr;  // the wheel's holder, shown while the key reads 0
  vehicle::SteerButton* Left = nullptr;
  vehicle::SteerButton* Right = nullptr;
  float maximumSteeringAngle = 200.0f;  // the wheel's lock, so the car turns as far either way

  // Degrees of wheel the buttons have turned to, positive right, as SteerWheel::wheelAngle.
  float steerAngle() const { return angle_; }
  bool buttonsShown() const { return shown_ == 1; }
  // -1 left held, 1 right, 0 neither or both.
  int heldDirection() const;

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  KeptInt steerControl_;  // the settings read every frame
  KeptFloat sensitivity_;
  void show(bool buttons);

  vehicle::car* car_ = nullptr;
  vehicle::KeySteering steering_;
  float angle_ = 0;
  int shown_ = -1;  // -1 not yet shown, 0 the wheel, 1 the buttons
};

}  // namespace level

/*
 * Follows the control setting each frame, swapping the wheel and the two buttons to match. While
 * the buttons show, the held direction and the previous angle give the next angle, which is
 * written to the car.
 */
#include "level/SteerButtons.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "level/PrefKeys.h"
#include "vehicle/SteerButton.h"
#include "vehicle/car.h"

namespace level {

int SteerButtons::heldDirection() const {
  const bool left = Left && Left->held(), right = Right && Right->held();
  return left == right ? 0 : (right ? 1 : -1);
}

void SteerButtons::onStart() {
  if (engine::GameObject* player = engine().find("Player")) car_ = player->get<vehicle::car>();
}

void SteerButtons::onEnable() { show(readInt(prefs(), keys::SteerControl) == 1); }

void SteerButtons::onDisable() {
  steering_.reset();
  angle_ = 0;
}

void SteerButtons::show(bool buttons) {
  // update() calls this every frame, so without the return the steer would be zeroed each time.
  // shown_ starts at -1, which lets the first call through.
  if (shown_ == (buttons ? 1 : 0)) return;
  shown_ = buttons ? 1 : 0;
  if (Wheel) Wheel->setActive(!buttons);
  if (Left) Left->gameObject().setActive(buttons);
  if (Right) Right->gameObject().setActive(buttons);
  // A change of control starts straight: neither hand carries over the other's turn.
  steering_.reset();
  angle_ = 0;
  if (car_) car_->SteerAngle = 0;
}

void SteerButtons::update() {
  show(steerControl_.read(prefs(), keys::SteerControl) == 1);
  // With the wheel chosen, the car's steer is left alone here.
  if (!buttonsShown()) return;
  const float sensitivity = sensitivity_.read(prefs(), keys::SteerSensitivity);
  const float speed = car_ ? car_->currentSpeed() : 0.0f;
  angle_ = steering_.keys(heldDirection(), angle_, time().deltaTime(), sensitivity, speed, maximumSteeringAngle);
  if (car_) car_->SteerAngle = angle_;
}

}  // namespace level

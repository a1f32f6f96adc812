/*
 * Finds the player's car, retrying each update until it exists, then hides its own object after
 * the car has moved and stopped.
 */
#include "level/DriveHint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "vehicle/car.h"

namespace level {

void DriveHint::update() {
  if (!car_) {
    engine::GameObject* player = engine().find("Player");
    car_ = player ? player->get<vehicle::car>() : nullptr;
    if (!car_) return;
  }
  // The absolute value makes reversing count as moving too.
  const float speed = std::fabs(car_->currentSpeed());
  if (!moved_) {
    moved_ = speed > kMovedKmh;
  } else if (speed < kStoppedKmh) {
    gameObject().setActive(false);
  }
}

}  // namespace level

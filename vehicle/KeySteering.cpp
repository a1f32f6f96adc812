#include "vehicle/KeySteering.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

float KeySteering::holdRate(float seconds) { return std::min(kMaxRate, kStartRate + kRampRate * seconds); }

float KeySteering::returnRate(float speedKmh) {
  return std::min(kMaxReturnRate, kReturnRate + kReturnPerKmh * std::fabs(speedKmh));
}

float KeySteering::keys(int dir, float wheel, float dt, float sensitivity, float speedKmh, float full) {
  float to = wheel;
  if (dir != 0) {
    float turn = 0;
    if (dir != dir_) {
      // A fresh press (or a change of side) starts slow, with a small nudge at once.
      heldFor_ = 0;
      turn = kTapDegrees;
    }
    // The rate grows during the frame too: the mean of its start and end.
    turn += 0.5f * (holdRate(heldFor_) + holdRate(heldFor_ + dt)) * dt;
    heldFor_ += dt;
    to = wheel + static_cast<float>(dir) * turn * sensitivity;
  } else {
    const float step = returnRate(speedKmh) * dt;
    to = std::fabs(wheel) <= step ? 0.0f : wheel - std::copysign(step, wheel);
    heldFor_ = 0;
  }
  dir_ = dir;
  return std::clamp(to, -full, full);
}

float KeySteering::stick(float position, float sensitivity, float full) {
  const float p = std::clamp(position, -1.0f, 1.0f);
  const float past = std::fabs(p) - kDeadZone;
  if (past <= 0) return 0;
  // 0 at the dead zone's edge to 1 at the end of the travel, then the sensitivity's curve.
  const float share = std::pow(past / (1 - kDeadZone), 1 / std::clamp(sensitivity, 0.5f, 2.0f));
  return std::copysign(share * full, p);
}

}  // namespace vehicle

#pragma once
// The in-level camera rig: trails the car from behind and above, turning with it smoothly, and
// jumps straight to its place when the car is put on a new start point.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace level {

class FollowCamera : public engine::Component {
  CARPARK_COMPONENT(FollowCamera)

 public:
  engine::Transform* target = nullptr;
  float distance = 7.0f;       // behind the car, metres
  float height = 4.0f;         // above the car, metres
  float lookHeight = 0.8f;     // the point looked at, above the car's origin
  float followRate = 4.0f;     // how fast the rig closes on its place, per second
  float snapDistance = 15.0f;  // a jump of the car farther than this moves the rig at once

  void onEnable() override;
  void lateUpdate() override;
  // Puts the rig at its place behind the target at once.
  void Snap();

  // Where the rig wants to be for the target's current pose.
  engine::Vec3 desiredPosition() const;

 private:
  engine::Vec3 lastTarget_{};
};

}  // namespace level

#include "level/FollowCamera.h"

#include "engine/core/Engine.h"

namespace level {

CARPARK_OPERATIONS(FollowCamera, op<&FollowCamera::Snap>("Snap"))

engine::Vec3 FollowCamera::desiredPosition() const {
  // The car's heading on the ground, so a tilted car does not tip the view.
  engine::Vec3 fwd = target->forward();
  fwd.y = 0;
  fwd = fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : engine::Vec3::forward();
  return target->position() - fwd * distance + engine::Vec3::up() * height;
}

void FollowCamera::Snap() {
  if (!target) return;
  transform().setPosition(desiredPosition());
  engine::Vec3 look = target->position() + engine::Vec3::up() * lookHeight;
  transform().setRotation(engine::Quat::lookRotation(look - transform().position()));
  lastTarget_ = target->position();
}

void FollowCamera::onEnable() { Snap(); }

void FollowCamera::lateUpdate() {
  if (!target) return;
  if (engine::Vec3::distance(target->position(), lastTarget_) > snapDistance) {
    Snap();
    return;
  }
  float t = engine::clamp01(followRate * time().deltaTime());
  transform().setPosition(engine::Vec3::lerp(transform().position(), desiredPosition(), t));
  engine::Vec3 look = target->position() + engine::Vec3::up() * lookHeight;
  transform().setRotation(engine::Quat::lookRotation(look - transform().position()));
  lastTarget_ = target->position();
}

}  // namespace level

#include "level/FollowCamera.h"

#include "engine/core/Engine.h"
#include "level/PrefKeys.h"

namespace level {

engine::Vec3 FollowCamera::flatHeading() const {
  // The car's heading on the ground, so a tilted car does not tip the view.
  engine::Vec3 fwd = target->forward();
  fwd.y = 0;
  return fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : engine::Vec3::forward();
}

engine::Vec3 FollowCamera::desiredPosition() const {
  const engine::Vec3 at = target->position();
  switch (view_) {
    case Top:
      return at + engine::Vec3::up() * topHeight;
    case Near:
      return at - flatHeading() * nearDistance + engine::Vec3::up() * nearHeight;
    default:
      return at - flatHeading() * distance + engine::Vec3::up() * height;
  }
}

// Looks at the car from where the rig is. The up hint is the world's up in the chase views and
// the (eased) car heading overhead, where the world's up would be straight behind the camera.
void FollowCamera::aim() {
  engine::Vec3 look = target->position() + engine::Vec3::up() * lookHeight;
  engine::Vec3 upHint = engine::Vec3::up();
  if (topBlend_ > 0) upHint = (engine::Vec3::up() * (1 - topBlend_) + heading_ * topBlend_).normalized();
  transform().setRotation(engine::Quat::lookRotation(look - transform().position(), upHint));
}

void FollowCamera::Snap() {
  if (!target) return;
  transform().setPosition(desiredPosition());
  topBlend_ = view_ == Top ? 1.0f : 0.0f;
  heading_ = flatHeading();
  aim();
  lastTarget_ = target->position();
}

void FollowCamera::NextView() {
  view_ = (view_ + 1) % kViewCount;
  prefs().setInt(keys::CameraView, view_);
}

void FollowCamera::onEnable() {
  // A value edited by hand outside the views gives the chase view; the store keeps it until the
  // player picks a view.
  int stored = prefs().getInt(keys::CameraView);
  view_ = stored >= 0 && stored < kViewCount ? stored : Chase;
  Snap();
}

void FollowCamera::lateUpdate() {
  if (!target) return;
  if (engine::Vec3::distance(target->position(), lastTarget_) > snapDistance) {
    Snap();
    return;
  }
  float t = engine::clamp01(followRate * time().deltaTime());
  transform().setPosition(engine::Vec3::lerp(transform().position(), desiredPosition(), t));
  engine::Vec3 heading = engine::Vec3::lerp(heading_, flatHeading(), t);
  heading_ = heading.sqrMagnitude() > 1e-6f ? heading.normalized() : flatHeading();
  topBlend_ += ((view_ == Top ? 1.0f : 0.0f) - topBlend_) * t;
  if (topBlend_ < 1e-4f) topBlend_ = 0;  // back in a chase view: exactly the world's up again
  aim();
  lastTarget_ = target->position();
}

}  // namespace level

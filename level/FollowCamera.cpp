#include "level/FollowCamera.h"

#include "engine/core/Engine.h"
#include "engine/ui/Scrollbar.h"
#include "level/PrefKeys.h"

namespace level {

engine::Vec3 FollowCamera::flatHeading() const {
  // The car's heading on the ground, so a tilted car does not tip the view.
  engine::Vec3 fwd = target->forward();
  fwd.y = 0;
  return fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : engine::Vec3::forward();
}

bool FollowCamera::reversing() const { return gear && gear->value() == 1.0f; }

FollowCamera::Shown FollowCamera::shown() const {
  switch (view_) {
    case Top:
      return Shown::Top;
    case Near:
      return Shown::Near;
    default:
      return reversing() ? Shown::Rear : Shown::Chase;
  }
}

engine::Vec3 FollowCamera::lookPoint() const { return target->position() + engine::Vec3::up() * lookHeight; }

engine::Vec3 FollowCamera::armPosition() const {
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

// The arm turned about the car's upright axis by the reversing swing, round the car's right side.
engine::Vec3 FollowCamera::swung(engine::Vec3 p) const {
  const float s = swing_ * swing_ * (3 - 2 * swing_);
  const engine::Vec3 at = target->position();
  return at + engine::Quat::euler(0, -180.0f * s, 0) * (p - at);
}

engine::Vec3 FollowCamera::desiredPosition() const { return swung(armPosition()); }

void FollowCamera::place(float dt, bool snap) {
  const engine::Vec3 from = lookPoint();
  const engine::Vec3 wanted = swung(rigPosition_);
  const engine::Vec3 arm = wanted - from;
  occluders_.gather(engine(), &target->gameObject(), &gameObject(), occluders_.candidates());
  const engine::Vec3 outside = occluders_.keepOutside(from, wanted);
  const float len = arm.magnitude();
  const float allowed = len > 1e-4f ? (outside - from).magnitude() / len : 1.0f;
  // In at once, out again at the follow rate, so the camera never stands inside anything and
  // does not jump back when the way is free.
  if (snap || allowed < pull_)
    pull_ = allowed;
  else
    pull_ += (allowed - pull_) * engine::clamp01(followRate * dt);
  transform().setPosition(from + arm * pull_);
  occluders_.update(transform().position(), Occluders::sightPoints(*target), snap ? 1.0f : dt);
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
  swing_ = view_ == Chase && reversing() ? 1.0f : 0.0f;
  rigPosition_ = armPosition();
  place(0, true);
  topBlend_ = view_ == Top ? 1.0f : 0.0f;
  heading_ = flatHeading();
  aim();
  lastTarget_ = target->position();
}

void FollowCamera::NextView() {
  view_ = (view_ + 1) % kViewCount;
  prefs().setInt(keys::CameraView, view_);
}

void FollowCamera::showView(int v) { view_ = ((v % kViewCount) + kViewCount) % kViewCount; }

void FollowCamera::onEnable() {
  // A value edited by hand outside the views gives the chase view; the store keeps it until the
  // player picks a view.
  int stored = prefs().getInt(keys::CameraView);
  view_ = stored >= 0 && stored < kViewCount ? stored : Chase;
  Snap();
}

void FollowCamera::onDisable() { occluders_.restoreAll(); }

void FollowCamera::lateUpdate() {
  if (!target) return;
  if (engine::Vec3::distance(target->position(), lastTarget_) > snapDistance) {
    Snap();
    return;
  }
  const float dt = time().deltaTime();
  float t = engine::clamp01(followRate * dt);
  const float swingTo = view_ == Chase && reversing() ? 1.0f : 0.0f;
  swing_ += engine::clampf(swingTo - swing_, -swingRate * dt, swingRate * dt);
  rigPosition_ = engine::Vec3::lerp(rigPosition_, armPosition(), t);
  place(dt, false);
  engine::Vec3 heading = engine::Vec3::lerp(heading_, flatHeading(), t);
  heading_ = heading.sqrMagnitude() > 1e-6f ? heading.normalized() : flatHeading();
  topBlend_ += ((view_ == Top ? 1.0f : 0.0f) - topBlend_) * t;
  if (topBlend_ < 1e-4f) topBlend_ = 0;  // back in a chase view: exactly the world's up again
  aim();
  lastTarget_ = target->position();
}

}  // namespace level

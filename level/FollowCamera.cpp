#include "level/FollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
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
      return framed_ ? topPlace_ : at + engine::Vec3::up() * topHeight;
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

engine::Vec3 FollowCamera::looked(engine::Vec3 p) const {
  if ((lookYaw_ == 0 && lookPitch_ == 0) || topBlend_ >= 1) return p;
  // Overhead there is nothing to orbit: the turn fades out as the view goes over to the top.
  const float k = 1 - topBlend_;
  const engine::Vec3 from = lookPoint();
  engine::Vec3 arm = engine::Quat::euler(0, lookYaw_ * k, 0) * (p - from);
  const float len = arm.magnitude();
  const float flat = std::sqrt(arm.x * arm.x + arm.z * arm.z);
  if (len < 1e-4f || flat < 1e-4f) return from + arm;
  // The tilt keeps the arm between just above the ground and nearly overhead.
  const float elevation = std::atan2(arm.y, flat) * engine::kRad2Deg;
  const float to = engine::clampf(elevation + lookPitch_ * k, 5.0f, 80.0f) * engine::kDeg2Rad;
  const engine::Vec3 across{arm.x / flat, 0, arm.z / flat};
  return from + across * (len * std::cos(to)) + engine::Vec3::up() * (len * std::sin(to));
}

void FollowCamera::look(float yawDeg, float pitchDeg) {
  looking_ = true;
  lookYawSpeed_ = lookPitchSpeed_ = 0;
  lookYaw_ = engine::clampf(lookYaw_ + yawDeg, -180.0f, 180.0f);
  lookPitch_ = engine::clampf(lookPitch_ + pitchDeg, -lookMaxPitch, lookMaxPitch);
}

void FollowCamera::releaseLook() { looking_ = false; }

// Released, the turn goes back with a critically damped spring: smooth from rest, no overshoot.
void FollowCamera::stepLook(float dt) {
  if (looking_) return;
  const float w = lookSpring;
  auto spring = [w](float& x, float& v, float h) {
    v += (-w * w * x - 2 * w * v) * h;
    x += v * h;
    if (std::fabs(x) < 0.05f && std::fabs(v) < 0.5f) x = v = 0;  // degrees: too little to see
  };
  // Small fixed sub-steps keep the spring steady at any frame time.
  for (float left = dt; left > 0; left -= 0.01f) {
    const float h = std::fmin(left, 0.01f);
    spring(lookYaw_, lookYawSpeed_, h);
    spring(lookPitch_, lookPitchSpeed_, h);
  }
}

void FollowCamera::shake(float strength) {
  // A new touch while shaking starts again from whichever is stronger.
  shakeStrength_ = shakeAge_ >= 0 ? std::fmax(strength, shakeStrength_ * (1 - shakeAge_ / shakeSeconds)) : strength;
  shakeAge_ = 0;
}

// Two sines of unrelated frequencies across and up the picture, dying out over shakeSeconds:
// the same touch always shakes the same way.
void FollowCamera::stepShake(float dt) {
  shakeOffset_ = {};
  if (shakeAge_ < 0) return;
  shakeAge_ += dt;
  if (shakeAge_ >= shakeSeconds) {
    shakeAge_ = -1;
    return;
  }
  const float t = shakeAge_, fade = (1 - t / shakeSeconds) * (1 - t / shakeSeconds);
  const float a = shakeStrength_ * fade;
  shakeOffset_ = transform().right() * (a * std::sin(2 * engine::kPi * 23.0f * t)) +
                 transform().up() * (a * 0.7f * std::sin(2 * engine::kPi * 17.0f * t + 1.3f));
}

bool FollowCamera::framedPoints(std::vector<engine::Vec3>& out) const {
  out.clear();
  if (!target || !bay_ || !bay_->activeInHierarchy()) return false;
  const auto* box = bay_->get<engine::BoxCollider>();
  if (!box) return false;
  const float hw = box->size.x * 0.5f, hl = box->size.z * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      out.push_back(target->transformPoint({sx * 0.9f, 0.7f, sz * 2.1f}));
      out.push_back(bay_->transform().transformPoint({sx * hw, 0, sz * hl}));
    }
  return true;
}

engine::Vec3 FollowCamera::upDirection() const {
  if (!lotUp_ || !bay_) return heading_;
  engine::Vec3 f = bay_->transform().forward();
  f.y = 0;
  return f.sqrMagnitude() > 1e-6f ? f.normalized() : engine::Vec3::forward();
}

void FollowCamera::updateFraming() {
  if (topUpButton) {
    if (topUpButton->activeSelf() != (view_ == Top)) topUpButton->setActive(view_ == Top);
    if (captionOf_ != topUpButton || captionVersion_ != engine().hierarchyVersion()) {
      caption_ = topUpButton->getInChildren<engine::Text>(true);
      captionOf_ = topUpButton;
      captionVersion_ = engine().hierarchyVersion();
    }
    if (auto* caption = caption_) {
      const char* want = lotUp_ ? "LOT UP" : "CAR UP";
      if (caption->text != want) caption->text = want;
    }
  }
  framed_ = false;
  if (view_ != Top && topBlend_ <= 0) return;
  if (!bay_ || !bay_->activeInHierarchy()) {
    engine::GameObject* found = engine().find("Finish");
    bay_ = found && found->get<engine::BoxCollider>() ? found : nullptr;
  }
  const auto* cam = gameObject().get<engine::Camera>();
  const engine::Vec2 screen = engine().screenSize();
  if (!cam || screen.x <= 0 || screen.y <= 0) return;
  // The free areas are worked out again only when the widgets or banners on screen change.
  coveredRects(engine(), hud, screen, scratchRects_, bannerScratch_);
  if (scratchRects_ != hudRects_ || screen.x != freeFor_.x || screen.y != freeFor_.y) {
    hudRects_ = scratchRects_;
    freeFor_ = screen;
    freeRects(screen, hudRects_, free_, freeScratch_);
  }
  if (!framedPoints(framedScratch_)) return;
  // The car's corners and the bay's, each group framed in a free area of its own if that shows them larger.
  carScratch_.clear();
  bayScratch_.clear();
  for (size_t i = 0; i < framedScratch_.size(); ++i) (i % 2 == 0 ? carScratch_ : bayScratch_).push_back(framedScratch_[i]);
  topPlace_ = frameTop(carScratch_, bayScratch_, upDirection(), screen, cam->fieldOfView, free_, target->position().y,
                       topMargin, topMinHeight)
                  .position;
  framed_ = true;
}

bool FollowCamera::showsFramed(engine::Vec3 at) const {
  const auto* cam = gameObject().get<engine::Camera>();
  const engine::Vec2 screen = engine().screenSize();
  if (!cam) return true;
  // Looking straight down with heading_ at the top of the picture, as aim() turns the camera.
  const float f = screen.y * 0.5f / std::tan(cam->fieldOfView * 0.5f * engine::kDeg2Rad);
  const engine::Vec3 right = engine::Vec3::cross(heading_, engine::Vec3{0, -1, 0}).normalized();
  for (const engine::Vec3& p : framedScratch_) {
    const engine::Vec3 rel = p - at;
    const float d = -rel.y;
    if (d <= 0.1f) return false;
    const engine::Vec2 s{screen.x * 0.5f + f * engine::Vec3::dot(rel, right) / d,
                         screen.y * 0.5f + f * engine::Vec3::dot(rel, heading_) / d};
    if (s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) return false;
    for (const ScreenRect& r : hudRects_)
      if (r.contains(s)) return false;
  }
  return true;
}

void FollowCamera::place(float dt, bool snap) {
  const engine::Vec3 from = lookPoint();
  const engine::Vec3 wanted = looked(swung(rigPosition_));
  const engine::Vec3 arm = wanted - from;
  occluders_.refresh(engine(), &target->gameObject(), &gameObject());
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
  Occluders::Lens lens{transform().forward(), 1.0f};
  if (const auto* cam = gameObject().get<engine::Camera>()) {
    const float t = std::tan(cam->fieldOfView * 0.5f * engine::kDeg2Rad);
    lens.cosHalfDiagonal = 1.0f / std::sqrt(1.0f + t * t * (1.0f + cam->aspect() * cam->aspect()));
  }
  occluders_.update(transform().position(), Occluders::sightPoints(*target), snap ? 1.0f : dt, lens);
}

// Looks at the car from where the rig is. The up hint is the world's up in the chase views and
// the (eased) car heading overhead, where the world's up would be straight behind the camera.
void FollowCamera::aim() {
  // The chase views look at the car; overhead the camera looks at the ground below its framed
  // place, which is straight down once it is there. In between the point looked at moves from
  // one to the other, so the picture never flips as the camera passes over the car.
  engine::Vec3 look = lookPoint();
  engine::Vec3 upHint = engine::Vec3::up();
  if (topBlend_ > 0) {
    const engine::Vec3 below = framed_ ? engine::Vec3{topPlace_.x, target->position().y, topPlace_.z} : look;
    look = engine::Vec3::lerp(look, below, topBlend_);
    upHint = (engine::Vec3::up() * (1 - topBlend_) + heading_ * topBlend_).normalized();
  }
  engine::Vec3 dir = look - transform().position();
  if (topBlend_ >= 1 - 1e-4f && framed_) dir = {0, -1, 0};  // overhead, settled or not
  transform().setRotation(engine::Quat::lookRotation(dir, upHint));
}

void FollowCamera::Snap() {
  if (!target) return;
  swing_ = view_ == Chase && reversing() ? 1.0f : 0.0f;
  topBlend_ = view_ == Top ? 1.0f : 0.0f;
  heading_ = flatHeading();
  bay_ = nullptr;  // a new start point: the bay is looked up again
  updateFraming();
  heading_ = view_ == Top && lotUp_ ? upDirection() : flatHeading();
  rigPosition_ = armPosition();
  place(0, true);
  aim();
  lastTarget_ = target->position();
}

void FollowCamera::NextView() {
  view_ = (view_ + 1) % kViewCount;
  prefs().setInt(keys::CameraView, view_);
  if (target) updateFraming();
}

void FollowCamera::ToggleTopUp() {
  lotUp_ = !lotUp_;
  prefs().setInt(keys::TopViewUp, lotUp_ ? 1 : 0);
}

void FollowCamera::showView(int v) { view_ = ((v % kViewCount) + kViewCount) % kViewCount; }

void FollowCamera::onEnable() {
  // A value edited by hand outside the views gives the chase view; the store keeps it until the
  // player picks a view.
  int stored = prefs().getInt(keys::CameraView);
  view_ = stored >= 0 && stored < kViewCount ? stored : Chase;
  lotUp_ = readInt(prefs(), keys::TopViewUp) == 1;
  Snap();
}

void FollowCamera::onDisable() {
  occluders_.restoreAll();
  if (topUpButton) topUpButton->setActive(false);
}

void FollowCamera::lateUpdate() {
  if (!target) return;
  if (engine::Vec3::distance(target->position(), lastTarget_) > snapDistance) {
    Snap();
    return;
  }
  const float dt = time().deltaTime();
  float t = engine::clamp01(followRate * dt);
  stepLook(dt);
  const float swingTo = view_ == Chase && reversing() ? 1.0f : 0.0f;
  swing_ += engine::clampf(swingTo - swing_, -swingRate * dt, swingRate * dt);
  const engine::Vec3 upTo = view_ == Top && lotUp_ ? upDirection() : flatHeading();
  if (view_ != Top && topBlend_ <= 0) {
    heading_ = upTo;  // nothing shows it outside the top view
  } else {
    // Turned a share of the angle toward where it should point, so that a half turn (a start point
    // facing the other way) comes round at the follow rate too, as a blend of the two would not.
    const float angle = std::atan2(engine::Vec3::cross(heading_, upTo).y, engine::Vec3::dot(heading_, upTo)) * t;
    const float c = std::cos(angle), sn = std::sin(angle);
    const engine::Vec3 turned{heading_.x * c + heading_.z * sn, 0, heading_.z * c - heading_.x * sn};
    heading_ = turned.sqrMagnitude() > 1e-6f ? turned.normalized() : upTo;
  }
  updateFraming();
  // Overhead the rig is carried along with the car and eases only the change of the framing, so a
  // car driving on does not slide toward the widgets behind a camera that lags it.
  if (topBlend_ > 0) rigPosition_ = rigPosition_ + (target->position() - lastTarget_) * topBlend_;
  engine::Vec3 eased = engine::Vec3::lerp(rigPosition_, armPosition(), t);
  // Settled overhead, easing may not hide what the framing shows: where the eased place would put a
  // corner of the car or the bay under the HUD (a banner just come up, a framing that grows as the
  // car backs away) or off the screen, the rig goes to the framed place at once.
  if (framed_ && view_ == Top && topBlend_ >= 1 - 1e-4f && !showsFramed(eased)) eased = armPosition();
  rigPosition_ = eased;
  place(dt, false);
  topBlend_ += ((view_ == Top ? 1.0f : 0.0f) - topBlend_) * t;
  if (topBlend_ < 1e-4f) topBlend_ = 0;  // back in a chase view: exactly the world's up again
  aim();
  // The shake moves the picture, car and all, after the camera has aimed at the car.
  stepShake(dt);
  if (shakeAge_ >= 0) transform().setPosition(transform().position() + shakeOffset_);
  lastTarget_ = target->position();
}

}  // namespace level

/*
 * Turns driving wishes, such as a wheel angle, a pedal or a gear value, into pointer Down, Move
 * and Up events on the on-screen controls. findControls fills the pointers that the other methods
 * press on, so it has to succeed first; when it fails it clears them, and calls that would start a
 * new press then do nothing. Each finger keeps a held flag or frame count and its last screen
 * point, which lets it be lifted later without looking at the control again. The wheel and the
 * steering buttons share one pointer id.
 */
#include "app/drivers/DrivingHands.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "level/SteerButtons.h"
#include "vehicle/BreakButton.h"
#include "vehicle/GearShift.h"
#include "vehicle/RaceButton.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteerWheel.h"

namespace app {

using engine::PointerEvent;
using engine::Vec2;

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
}

Vec2 screenCentreOf(const engine::GameObject& obj) {
  engine::RectFrame f = engine::RectTransform::frameOf(obj);
  return f.toScreen.apply((f.min + f.max) * 0.5f);
}

std::pair<Vec2, Vec2> gearDragPoints(const engine::Scrollbar& gear, float value) {
  engine::GameObject& handle = gear.handleRect->gameObject();
  engine::RectFrame area = engine::RectTransform::frameOf(*handle.parent());
  engine::RectFrame h = engine::RectTransform::frameOf(handle);
  bool vertical = gear.direction == engine::Scrollbar::Direction::BottomToTop ||
                  gear.direction == engine::Scrollbar::Direction::TopToBottom;
  bool reversed = gear.direction == engine::Scrollbar::Direction::RightToLeft ||
                  gear.direction == engine::Scrollbar::Direction::TopToBottom;
  // A reversed bar counts from its high end, so value 0 lands at v = 1.
  float v = reversed ? 1.0f - value : value;
  Vec2 from = h.toScreen.apply((h.min + h.max) * 0.5f);
  // The handle's centre in the area's space, then its place for the wanted value.
  Vec2 local;
  // Only the coordinate along the bar is replaced below; the other stays the handle's own, so the
  // finger moves straight along the bar.
  area.toScreen.inverseApply(from, local);
  float lo = vertical ? area.min.y : area.min.x, hi = vertical ? area.max.y : area.max.x;
  // The handle's centre can travel only the bar's length less the handle's. With an area from 0 to
  // 100 and size 0.25, hs is 25, and value 1/3 puts the centre at 12.5 + 25 = 37.5.
  float hs = (hi - lo) * engine::clamp01(gear.size);
  (vertical ? local.y : local.x) = lo + hs * 0.5f + v * (hi - lo - hs);
  return {from, area.toScreen.apply(local)};
}

bool DrivingHands::findControls() {
  auto* steer = engine_.liveInstance<vehicle::SteerWheel>();
  auto* gas = engine_.liveInstance<vehicle::RaceButton>();
  auto* brake = engine_.liveInstance<vehicle::BreakButton>();
  auto* shift = engine_.liveInstance<vehicle::GearShift>();
  auto* buttons = engine_.liveInstance<level::SteerButtons>();
  const bool wheelUp = steer && steer->gameObject().activeInHierarchy();
  // The buttons count only while the wheel is not active, so steer_ and steerButtons_ are never
  // both set.
  const bool buttonsUp = !wheelUp && buttons && buttons->Left && buttons->Right &&
                         buttons->Left->gameObject().activeInHierarchy() &&
                         buttons->Right->gameObject().activeInHierarchy();
  if (!gas || !brake || !shift || !shift->Gear || !(wheelUp || buttonsUp) || !gas->gameObject().activeInHierarchy()) {
    // The objects may go with their scene: forget them; held fingers still lift where they are.
    wheel_ = gas_ = brake_ = nullptr;
    gear_ = nullptr;
    steer_ = nullptr;
    steerButtons_ = nullptr;
    return false;
  }
  steer_ = wheelUp ? steer : nullptr;
  steerButtons_ = buttonsUp ? buttons : nullptr;
  wheel_ = wheelUp ? &steer->gameObject() : nullptr;
  gas_ = &gas->gameObject();
  brake_ = &brake->gameObject();
  gear_ = shift->Gear;
  return true;
}

// The point is stored at the press, so the release goes to the same place even if the control has
// since moved or gone.
void DrivingHands::press(int id, engine::GameObject* obj, bool& held, Vec2& at) {
  if (held || !obj) return;
  at = screenCentreOf(*obj);
  engine_.input().push(PointerEvent::Type::Down, id, at);
  held = true;
}

// Every press gets its release, or the pointer would stay down and later presses be ignored.
void DrivingHands::release(int id, bool& held, Vec2 at) {
  if (!held) return;
  engine_.input().push(PointerEvent::Type::Up, id, at);
  held = false;
}

void DrivingHands::holdGas(bool down) {
  if (down)
    press(ids_.gas, gas_, gasHeld_, gasAt_);
  else
    release(ids_.gas, gasHeld_, gasAt_);
}

void DrivingHands::holdBrake(bool down) {
  if (down)
    press(ids_.brake, brake_, brakeHeld_, brakeAt_);
  else
    release(ids_.brake, brakeHeld_, brakeAt_);
}

void DrivingHands::setWheel(float target, float maxStep) {
  if (!wheel_ || !steer_) return;
  target = engine::clampf(target, -steer_->maximumAngle(), steer_->maximumAngle());
  engine::RectFrame f = engine::RectTransform::frameOf(*wheel_);
  // For an upright square widget 200 pixels wide the diagonal is about 283, which gives a grip
  // radius of 64 pixels.
  Vec2 a = f.toScreen.apply(f.min), b = f.toScreen.apply(f.max);
  // The widget turns with the wheel; its diagonal does not.
  float radius = 0.32f * std::hypot(b.x - a.x, b.y - a.y) / 1.4142f;
  Vec2 c = steer_->centre();
  auto at = [&](float deg) { return Vec2{c.x + radius * std::sin(deg * kDeg), c.y + radius * std::cos(deg * kDeg)}; };
  // The step is measured from the angle the wheel really shows, not from the finger, so a
  // shortfall is made up on later calls. With the wheel at 0, target 45 and maxStep 10, this call
  // turns it by 10.
  float delta = engine::clampf(target - steer_->wheelAngle, -maxStep, maxStep);
  if (!wheelHeld_) {
    fingerAngle_ = 90;
    wheelFinger_ = at(fingerAngle_);
    engine_.input().push(PointerEvent::Type::Down, ids_.wheel, wheelFinger_);
    wheelHeld_ = true;
  }
  // Close enough: the finger stays down without moving, which keeps hold of the wheel.
  if (std::fabs(delta) < 0.05f) return;
  // The finger stays on the right half of the wheel, where circling down turns clockwise; at the
  // end of the half it lets go and grips again at the other end, as a hand does.
  float next = fingerAngle_ + delta;
  // With the finger at 155 and delta 10, next would be 165: it lifts at 155, presses at 25 and
  // moves to 35. The new place is not checked again, so the finger stays within the arc only for
  // steps up to 135 degrees.
  if (next < 20 || next > 160) {
    engine_.input().push(PointerEvent::Type::Up, ids_.wheel, at(fingerAngle_));
    fingerAngle_ = delta > 0 ? 25 : 155;
    engine_.input().push(PointerEvent::Type::Down, ids_.wheel, at(fingerAngle_));
    next = fingerAngle_ + delta;
  }
  fingerAngle_ = next;
  wheelFinger_ = at(fingerAngle_);
  engine_.input().push(PointerEvent::Type::Move, ids_.wheel, wheelFinger_);
}

void DrivingHands::holdSteer(int direction) {
  engine::GameObject* want = nullptr;
  if (steerButtons_ && direction != 0)
    want = &(direction < 0 ? steerButtons_->Left : steerButtons_->Right)->gameObject();
  // Repeating a direction pushes nothing. On a change the old button gets its Up before the new
  // one gets its Down, because both use the same pointer id.
  if (want == steerButtonHeld_) return;
  if (steerButtonHeld_) engine_.input().push(PointerEvent::Type::Up, ids_.wheel, steerButtonAt_);
  steerButtonHeld_ = want;
  if (!want) return;
  steerButtonAt_ = screenCentreOf(*want);
  engine_.input().push(PointerEvent::Type::Down, ids_.wheel, steerButtonAt_);
}

void DrivingHands::releaseWheel() {
  if (steerButtonHeld_) {
    engine_.input().push(PointerEvent::Type::Up, ids_.wheel, steerButtonAt_);
    steerButtonHeld_ = nullptr;
  }
  if (!wheelHeld_) return;
  engine_.input().push(PointerEvent::Type::Up, ids_.wheel, wheelFinger_);  // let go where it is
  wheelHeld_ = false;
}

// A full drag takes eight calls: one Down, six Moves in equal steps, then the Up. With no handle
// to drag it returns true at once, so a caller does not wait on it.
bool DrivingHands::dragGear(float value) {
  if (!gear_ || !gear_->handleRect || !gear_->handleRect->gameObject().parent()) return true;
  if (gearFrames_ < 0) {
    // Both ends are fixed on the first call, so a different value passed during the drag has no
    // effect until the next one.
    std::tie(gearFrom_, gearTo_) = gearDragPoints(*gear_, value);
    engine_.input().push(PointerEvent::Type::Down, ids_.gear, gearFrom_);
    gearFrames_ = 0;
    return false;
  }
  ++gearFrames_;
  constexpr int kMoves = 6;
  if (gearFrames_ <= kMoves) {
    float t = static_cast<float>(gearFrames_) / kMoves;
    engine_.input().push(PointerEvent::Type::Move, ids_.gear, gearFrom_ + (gearTo_ - gearFrom_) * t);
    return false;
  }
  engine_.input().push(PointerEvent::Type::Up, ids_.gear, gearTo_);
  gearFrames_ = -1;
  return true;
}

void DrivingHands::releaseAll() {
  holdGas(false);
  holdBrake(false);
  releaseWheel();
  // A drag cut short is lifted where the finger has got to: after three moves t is 0.5, halfway
  // between the two points.
  if (gearFrames_ >= 0) {
    float t = static_cast<float>(std::min(gearFrames_, 6)) / 6.0f;
    engine_.input().push(PointerEvent::Type::Up, ids_.gear, gearFrom_ + (gearTo_ - gearFrom_) * t);
    gearFrames_ = -1;
  }
}

}  // namespace app

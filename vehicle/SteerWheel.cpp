/*
 * Turns pointer movement around a screen point fixed at start into a clamped steering angle. A
 * press stores a reference angle, drags and the release add the change since the last one, and
 * update springs a free wheel back before passing the angle to the graphic and the car.
 */
#include "vehicle/SteerWheel.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/car.h"

namespace vehicle {

void SteerWheel::Resetwheelangle() { wheelAngle = 0.0f; }

void SteerWheel::onStart() {
  if (engine::GameObject* player = engine().find("Player")) Carcontroller = player->get<car>();
  rect = gameObject().get<engine::RectTransform>();
  getcenterPoint();
}

void SteerWheel::getcenterPoint() {
  if (!rect) return;
  auto corners = rect->getWorldCorners();
  engine::Vec2 c0 = engine::RectTransform::worldToScreenPoint(corners[0]);
  engine::Vec2 c2 = engine::RectTransform::worldToScreenPoint(corners[2]);
  float x = c0.x, y = c2.y, width = c2.x - c0.x, height = c2.y - c0.y;
  centerPoint = {x + width * 0.5f, y - height * 0.5f};
}

float SteerWheel::pointerAngle(engine::Vec2 p) const {
  engine::Vec2 d = p - centerPoint;
  engine::Vec2 u{0, 1};
  double s = std::sqrt(static_cast<double>(u.sqrMagnitude()) * d.sqrMagnitude());
  // A pointer on the centre has no direction, so it reads as 0 instead of dividing by zero. The
  // clamp below keeps rounding from pushing the cosine past 1, where acos gives NaN.
  if (s < 1e-15) return 0.0f;
  double c = std::clamp(static_cast<double>(engine::Vec2::dot(u, d)) / s, -1.0, 1.0);
  return static_cast<float>(std::acos(c)) * 57.29578f;
}

void SteerWheel::dragStep(engine::Vec2 p) {
  float a = pointerAngle(p);
  // Near the centre a tiny move swings the angle widely, so within 20 units the wheel holds still.
  // wheelPrevAngle is still updated, so leaving that zone causes no jump.
  if (engine::Vec2::distance(p, centerPoint) > 20.0f) {
    float delta = a - wheelPrevAngle;
    // The angle is unsigned: on the right half it grows clockwise, on the left half it shrinks.
    if (p.x > centerPoint.x)
      wheelAngle += delta;
    else
      wheelAngle -= delta;
  }
  wheelAngle = engine::clampf(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
  wheelPrevAngle = a;
}

void SteerWheel::onPointerDown(const engine::PointerEvent& ev) {
  wheelBeingHeld = true;
  // Measuring the first drag from here keeps the grab itself from turning the wheel.
  wheelPrevAngle = pointerAngle(ev.position);
}

void SteerWheel::onDrag(const engine::PointerEvent& ev) { dragStep(ev.position); }

void SteerWheel::onPointerUp(const engine::PointerEvent& ev) {
  dragStep(ev.position);
  wheelBeingHeld = false;
}

void SteerWheel::update() {
  if (!wheelBeingHeld && wheelAngle != 0.0f) {
    float step = wheelReleasedSpeed * time().deltaTime();
    // A step larger than the remaining angle would overshoot zero. At 60 frames a second a step is
    // about 4.2 degrees, so 3 degrees left snaps to 0.
    if (std::fabs(step) > std::fabs(wheelAngle))
      wheelAngle = 0.0f;
    else if (wheelAngle > 0.0f)
      wheelAngle -= step;
    else
      wheelAngle += step;
  }
  transform().setLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
  if (Carcontroller) Carcontroller->SteerAngle = wheelAngle;
}

}  // namespace vehicle

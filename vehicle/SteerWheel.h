#pragma once
// The on-screen steering wheel: turned by dragging around its centre, springs back to straight
// when released, and writes its angle into the car's SteerAngle every frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace vehicle {

class car;

class SteerWheel : public engine::Component {
  CARPARK_COMPONENT(SteerWheel)
  CARPARK_OPERATIONS(SteerWheel, Resetwheelangle)

 public:
  // Degrees, positive = turned clockwise = steer right.
  float wheelAngle = 0.0f;

  void Resetwheelangle();

  bool acceptsPointer() const override { return true; }
  void onStart() override;
  void update() override;
  void onPointerDown(const engine::PointerEvent& ev) override;
  void onDrag(const engine::PointerEvent& ev) override;
  void onPointerUp(const engine::PointerEvent& ev) override;

  // Read-only views for the level code and tests.
  bool isHeld() const { return wheelBeingHeld; }
  engine::Vec2 centre() const { return centerPoint; }
  float maximumAngle() const { return maximumSteeringAngle; }
  car* steeredCar() const { return Carcontroller; }

 private:
  void getcenterPoint();
  // Unsigned angle between straight up and the pointer, seen from the centre: 0 above, 180 below.
  float pointerAngle(engine::Vec2 p) const;
  void dragStep(engine::Vec2 p);

  engine::RectTransform* rect = nullptr;
  engine::Vec2 centerPoint{};
  bool wheelBeingHeld = false;
  float wheelPrevAngle = 0.0f;
  car* Carcontroller = nullptr;
  float maximumSteeringAngle = 200.0f;
  float wheelReleasedSpeed = 250.0f;
};

}  // namespace vehicle

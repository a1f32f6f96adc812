#pragma once
// The garage camera: circles its parent (placed at the car) by yaw, pitch and distance in local
// space, turns by itself while Menu::Orbit is set, turns by drags and touches, zooms by pinch.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "level/FrontendLinks.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace frontend {

class PinchZoom;

class garageOrbit : public engine::Component, public level::OrbitReset {
  CARPARK_COMPONENT(garageOrbit)
  CARPARK_OPERATIONS(garageOrbit, Resetposition, mobInput)

 public:
  engine::Camera* nGuiCam = nullptr;
  engine::Transform* target = nullptr;
  float distance = 0.0f;
  float xSpeed = 120.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float distanceMin = 0.5f;
  float distanceMax = 15.0f;
  float smoothTime = 2.0f;
  // The angles the camera starts at and goes back to on a reset (degrees; 0, 0 is level behind).
  float restYaw = 0.0f;
  float restPitch = 0.0f;

 private:
  float rotationYAxis = 0.0f;
  float rotationXAxis = 0.0f;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float tDistance = 15.0f;
  bool isStartDelay = false;

 public:
  PinchZoom* touchZoom = nullptr;
  bool enorbit = true;

  void onStart() override;
  void lateUpdate() override;

  // A drag on the garage's drag surface: the velocities are replaced, not added to.
  void OnDrag(const engine::PointerEvent& pointerData);
  void Resetposition() override;
  // Touch turning: moving touches that pass the touch test add to the velocities.
  void mobInput();

  static float ClampAngle(float angle, float min, float max);

  // Read-outs for tests and tools.
  float yaw() const { return rotationYAxis; }
  float pitch() const { return rotationXAxis; }
  float yawVelocity() const { return velocityX; }
  float pitchVelocity() const { return velocityY; }
  float zoomTarget() const { return tDistance; }

 private:
  bool isValidTouch(const engine::Touch& touch);

  engine::RaycastHit ishitInfo{};
  engine::Ray isray{};
  int32_t lupdi = 0;
  engine::Touch luptouch{};
  engine::Quat lupdquaternion3{};
  engine::Vec3 lupdlocalPosition{};
  engine::Vec3 pointv3{};
};

}  // namespace frontend

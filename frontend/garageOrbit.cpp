/*
 * Turns drags, touches and pinches into a smoothed orbit around the parent's origin. Drags and
 * touches only change the velocities; lateUpdate adds these to the angles, limits the pitch, eases
 * the distance, writes the local pose and then lets the velocities decay.
 */
#include "frontend/garageOrbit.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "frontend/PinchZoom.h"
#include "level/PrefKeys.h"

namespace frontend {

void garageOrbit::onStart() {
  tDistance = prefs().getFloat(level::keys::Distance, level::kDistanceDefault);
  Resetposition();
}

void garageOrbit::lateUpdate() {
  if (!enorbit || !target) return;
  float dt = time().deltaTime();
  // At the default xSpeed this adds 120 * 0.1 * 0.02 = 0.24 each frame; the decay at the end of
  // the method holds the spin back.
  if (level::MenuOrbitFlag::Orbit) velocityX += xSpeed * 0.1f * 0.02f;
  rotationYAxis += velocityX;
  rotationXAxis -= velocityY;
  rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
  lupdquaternion3 = engine::Quat::euler(rotationXAxis, rotationYAxis, 0.0f);
  float pinch = touchZoom ? touchZoom->touchWhell : 0.0f;
  tDistance = engine::clampf(tDistance + pinch * -0.05f, distanceMin, distanceMax);
  // Covers a share of the remaining gap: at 0.02 s a frame, 0.02 * 5 = a tenth of it.
  distance = engine::lerp(distance, tDistance, dt * 5.0f);
  // The offset is turned by the same rotation the camera gets, so the camera faces the parent's
  // origin at every angle.
  pointv3 = {0.0f, 0.0f, -distance};
  lupdlocalPosition = lupdquaternion3 * pointv3;
  transform().setLocalRotation(lupdquaternion3);
  transform().setLocalPosition(lupdlocalPosition);
  velocityX = engine::lerp(velocityX, 0.0f, dt * smoothTime);
  velocityY = engine::lerp(velocityY, 0.0f, dt * smoothTime);
}

void garageOrbit::OnDrag(const engine::PointerEvent& pointerData) {
  velocityX = xSpeed * pointerData.delta.x * 0.02f;
  velocityY = ySpeed * pointerData.delta.y * 0.02f;
}

void garageOrbit::Resetposition() {
  rotationXAxis = restPitch;
  rotationYAxis = restYaw;
}

void garageOrbit::mobInput() {
  const auto& touches = engine().input().touches();
  for (lupdi = 0; lupdi < static_cast<int32_t>(touches.size()); ++lupdi) {
    luptouch = touches[static_cast<size_t>(lupdi)];
    if (isValidTouch(luptouch) && luptouch.phase == engine::TouchPhase::Moved) {
      velocityX += xSpeed * luptouch.deltaPosition.x * 0.01f;
      velocityY += ySpeed * luptouch.deltaPosition.y * 0.01f;
    }
  }
}

float garageOrbit::ClampAngle(float angle, float min, float max) {
  // Takes off a single turn before the limits apply: -370 becomes -10, which the default pitch
  // limits let through.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return engine::clampf(angle, min, max);
}

bool garageOrbit::isValidTouch(const engine::Touch& touch) {
  auto* world = engine().system<engine::PhysicsWorld>();
  if (!nGuiCam || !world) return true;
  isray = nGuiCam->screenPointToRay(touch.position);
  ishitInfo = {};
  // A touch that hits nothing within 100 units may turn the camera; one that hits a collider
  // counts only if its object is tagged "tpanel".
  if (!world->raycast(isray.origin, isray.direction, 100.0f, ishitInfo)) return true;
  return ishitInfo.collider && ishitInfo.collider->gameObject().compareTag("tpanel");
}

}  // namespace frontend

#include "frontend/PinchZoom.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace frontend {

void PinchZoom::update() {
  const auto& touches = engine().input().touches();
  if (touches.size() != 2) {
    touchWhell = 0.0f;
    return;
  }
  updtouch = touches[0];
  updtouch2 = touches[1];
  // A rejected touch leaves the previous frame's amount in place, so it keeps acting.
  if (!isValidTouch(updtouch) || !isValidTouch(updtouch2)) return;
  engine::Vec2 before0 = updtouch.position - updtouch.deltaPosition;
  engine::Vec2 before1 = updtouch2.position - updtouch2.deltaPosition;
  updmagnitude = (before0 - before1).magnitude();
  updmagnitude2 = (updtouch.position - updtouch2.position).magnitude();
  touchWhell = updmagnitude - updmagnitude2;
}

bool PinchZoom::isValidTouch(const engine::Touch& touch) {
  // Without a camera or a physics world there is nothing a ray could hit.
  auto* world = engine().system<engine::PhysicsWorld>();
  if (!nGuiCam || !world) return true;
  isray = nGuiCam->screenPointToRay(touch.position);
  ishitInfo = {};
  return !world->raycast(isray.origin, isray.direction, 100.0f, ishitInfo);
}

}  // namespace frontend

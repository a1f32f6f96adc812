#pragma once
// Measures a two-finger pinch each frame for the garage orbit camera: touchWhell is the change of
// the finger distance in screen pixels, positive when the fingers move toward each other.
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {
class Camera;
}

namespace frontend {

class PinchZoom : public engine::Component {
  CARPARK_COMPONENT(PinchZoom)

 public:
  engine::Camera* nGuiCam = nullptr;
  float touchWhell = 0.0f;

  void update() override;

 private:
  // True when a ray from nGuiCam through the touch hits nothing within 100 units.
  bool isValidTouch(const engine::Touch& touch);

  engine::Touch updtouch{};
  engine::Touch updtouch2{};
  float updmagnitude = 0.0f;
  float updmagnitude2 = 0.0f;
  engine::Ray isray{};
  engine::RaycastHit ishitInfo{};
};

}  // namespace frontend

#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (0 x, 1 y, 2 z); height includes the two caps.
class CapsuleCollider : public Collider {
  CARPARK_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forBody) const override;
};

}  // namespace engine

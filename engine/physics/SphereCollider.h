#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the object's largest scale axis scales the radius.
class SphereCollider : public Collider {
  CARPARK_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forBody) const override;
};

}  // namespace engine

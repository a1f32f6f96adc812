#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of the given size (metres, before the object's scale), centred on `center`.
class BoxCollider : public Collider {
  CARPARK_COMPONENT(BoxCollider)

 public:
  Vec3 size{1, 1, 1};
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forBody) const override;
};

}  // namespace engine

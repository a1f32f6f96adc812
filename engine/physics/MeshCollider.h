#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangles in the object's local space. Static geometry uses them as they are; on a moving
// body the collider becomes their convex hull, as concave shapes cannot move.
class MeshCollider : public Collider {
  CARPARK_COMPONENT(MeshCollider)

 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forBody) const override;
};

}  // namespace engine

/*
 * Builds Bullet's box from the size times the object's scale; Bullet takes half extents, and a
 * mirrored (negative) scale must not make them negative.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::createShape(Vec3 scale, bool) const {
  Vec3 half = Vec3::scale(size, scale) * 0.5f;
  auto shape = std::make_unique<btBoxShape>(btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
  return shape;
}

}  // namespace engine

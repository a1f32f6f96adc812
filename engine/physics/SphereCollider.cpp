/*
 * Builds a Bullet sphere from the largest absolute scale: radius 0.5 at scale (1, -3, 2) gives
 * 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::createShape(Vec3 scale, bool) const {
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return std::make_unique<btSphereShape>(radius * s);
}

}  // namespace engine

/*
 * Turns the scaled radius and height into Bullet's capsule, whose height counts only the straight
 * part between the two cap centres.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(Vec3 scale, bool) const {
  float axes[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  int dir = std::clamp(direction, 0, 2);
  float along = axes[dir];
  // With scale (1, 2, 3), direction 1 and the default sizes, along is 2, across 3, r 1.5 and the
  // cylinder 4 - 3 = 1.
  float across = std::max(axes[(dir + 1) % 3], axes[(dir + 2) % 3]);
  float r = radius * across;
  float cylinder = std::max(0.0f, height * along - 2.0f * r);
  switch (dir) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace engine

#pragma once
// Conversions between the engine's math types and Bullet's. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// World pose of an object, without scale.
inline btTransform worldPose(const Transform& t) { return toBt(t.position(), t.rotation()); }

// Sum of the transform versions from the object up to the root: it changes whenever the object
// or one of its parents moves, because versions only grow.
inline uint64_t poseSignature(const GameObject& obj) {
  uint64_t s = 0;
  for (const GameObject* o = &obj; o; o = o->parent()) s += o->transform().version() + 1;
  return s;
}

}  // namespace engine::physics_detail

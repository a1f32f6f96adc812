#pragma once
// The first hit of a physics ray cast.
#include "engine/core/Math.h"

namespace engine {

class Collider;

struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0.0f;
  Collider* collider = nullptr;  // null when nothing was hit
};

}  // namespace engine

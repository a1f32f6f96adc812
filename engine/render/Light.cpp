/*
 * Computes the share of a light that reaches a point, from its distance and, for spots, its cone.
 */
#include "engine/render/Light.h"

#include <cmath>

namespace engine {

float Light::attenuationAt(Vec3 world) const {
  if (type == Type::Directional) return 1.0f;
  Vec3 d = world - transform().position();
  float dist = d.magnitude();
  if (range <= 0 || dist >= range) return 0.0f;
  // At half the range, a is 0.5 and squares to 0.25.
  float a = 1.0f - dist / range;
  a *= a;  // smooth quadratic fall-off to zero at the range
  if (type == Type::Spot && dist > 1e-6f) {
    float cosAngle = Vec3::dot(d / dist, direction());
    if (cosAngle < std::cos(spotAngle * 0.5f * kDeg2Rad)) return 0.0f;
  }
  return a;
}

}  // namespace engine

#pragma once
// A light source; directional and spot lights shine along their object's +Z.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
  CARPARK_COMPONENT(Light)

 public:
  enum class Type { Directional, Point, Spot };

  Type type = Type::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot: distance where the light has faded out
  float spotAngle = 30.0f;  // spot: full cone angle, degrees
  bool shadows = false;

  Vec3 direction() const { return transform().forward(); }
  // How much of the light reaches a world point, 0..1 (1 for directional lights).
  float attenuationAt(Vec3 world) const;
};

}  // namespace engine

#pragma once
// The air of a scene as lit surfaces see it: distance fog toward a colour (the sky's at the
// horizon, so far ground melts into it), the hemisphere ambient (the scene's ambient light tinted
// toward the sky for faces turned up and toward the ground for faces turned down) and the
// exposure lit colours take before their highlights are rolled off toward white. The renderer
// takes the first enabled one in the loaded scenes; without one there is no fog, the ambient is
// the same from every side and the exposure is 1.
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Atmosphere : public Component {
  CARPARK_COMPONENT(Atmosphere)

 public:
  Color fogColor{0.7f, 0.75f, 0.8f, 1.0f};
  // Exponential-squared fog: a point d metres from the camera keeps exp(-(fogDensity * d)^2) of
  // its own colour. 0: no fog.
  float fogDensity = 0.0f;
  Color skyAmbient = Color::white();     // times the scene's ambient light, faces turned up
  Color groundAmbient = Color::white();  // and faces turned down; sideways faces get the mean
  float exposure = 1.0f;                 // scales lit colours before the highlight roll-off

  // How much of a point's own colour is left at distance metres from the camera, 0..1.
  float fogKeep(float distance) const {
    const float x = fogDensity * distance;
    return std::exp(-x * x);
  }
};

// The highlight roll-off every lit colour goes through (per channel, after the exposure): the
// same value up to kToneKnee, then a Reinhard curve that keeps the slope where they meet and
// reaches white only at infinity, so bright sunlit faces keep their shading instead of clipping.
constexpr float kToneKnee = 0.75f;
inline float toneMapped(float v) {
  if (v <= kToneKnee) return v;
  const float span = 1.0f - kToneKnee, over = v - kToneKnee;
  return kToneKnee + span * over / (over + span);
}

}  // namespace engine

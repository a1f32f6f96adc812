#pragma once
// An opaque shell round the scene that hides the sky gradient: a dome of `radius` metres round
// its object's position, closed overhead and down to its rim `rimHeight` metres above that
// position (negative: under it), with a flat floor of `floorHalfSize` metres each way from the
// position at `floorHeight`, both drawn by the shell's own object or its children (or beside it,
// the floor). The object stands upright and unscaled. The renderer leaves the gradient out for a
// camera whose every ray meets the shell or its floor (covers()): the pixels it would fill are
// all drawn over anyway.
#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SkyShell : public Component {
  CARPARK_COMPONENT(SkyShell)

 public:
  float radius = 0;         // the dome's vertices lie on this sphere
  float rimHeight = 0;      // its lowest edge, above its centre
  float floorHeight = 0;    // the floor's plane, above its centre
  float floorHalfSize = 0;  // the floor reaches this far along x and z

  // The dome's faces are chords of its sphere and come up to this share of the radius nearer
  // the centre (a dome of 64 columns comes within 0.2 %).
  static constexpr float kChordShare = 0.97f;

  // Every ray of a camera at `eye` (near and far planes in metres) meets the shell centred at
  // `centre` or its floor, inside the camera's depth range. Downward rays steep enough to reach
  // the floor within the square round the camera that lies on it meet the floor; the shallower
  // ones, and all the others, travel at most the camera's distance from the centre plus the radius
  // across, and so meet the dome no lower than the eye's height less that reach times their
  // slope: above the rim, they meet the dome.
  static bool covers(Vec3 centre, float radius, float rimHeight, float floorHeight, float floorHalfSize, Vec3 eye,
                     float nearPlane, float farPlane) {
    if (radius <= 0 || floorHalfSize <= 0) return false;
    const Vec3 d = eye - centre;
    const float dist = d.magnitude();
    // Inside the dome with room for the near plane, and its farthest point before the far plane.
    if (dist + 2 * nearPlane > radius * kChordShare || dist + radius > farPlane) return false;
    const float height = d.y - floorHeight;  // above the floor
    const float onFloor = floorHalfSize - std::max(std::fabs(d.x), std::fabs(d.z));
    if (height <= 0 || onFloor <= 0) return false;
    const float across = std::sqrt(d.x * d.x + d.z * d.z) + radius;
    return d.y - across * height / onFloor >= rimHeight;
  }
};

}  // namespace engine

#include "level/Precipitation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace level {

namespace {

using engine::Vec3;
using engine::unitHash;

// a into [-length/2, length/2), repeating.
float wrapCentred(double a, float length) {
  if (length <= 0) return 0;
  const double l = length;
  return static_cast<float>(a - l * std::floor(a / l + 0.5));
}

}  // namespace

Vec3 Precipitation::dropAt(int i, Vec3 centre, double t) const {
  const auto u = static_cast<uint32_t>(i);
  // Its own place in the box, and its own pace (a tenth either side of the fall speed).
  const float pace = 0.9f + 0.2f * unitHash(u, 4, seed);
  const double x = (unitHash(u, 1, seed) - 0.5) * box.x + wind.x * t;
  const double y = (unitHash(u, 2, seed) - 0.5) * box.y - fallSpeed * pace * t;
  const double z = (unitHash(u, 3, seed) - 0.5) * box.z + wind.z * t;
  float sx = 0, sz = 0;
  if (sway > 0) {
    const double phase = unitHash(u, 5, seed) * 6.2831853;
    sx = sway * static_cast<float>(std::sin(t * 0.9 + phase));
    sz = sway * static_cast<float>(std::cos(t * 0.7 + phase * 1.3));
  }
  // Relative to the box's centre, wrapped into the box: the air round the centre stays full.
  return {centre.x + wrapCentred(x - centre.x, box.x) + sx, centre.y + wrapCentred(y - centre.y, box.y),
          centre.z + wrapCentred(z - centre.z, box.z) + sz};
}

void Precipitation::pose(Vec3 eye, Vec3 target, bool hasTarget, double t) {
  // The box stands between the camera and the car, so both the near air and the car's
  // surroundings have weather in every view.
  const Vec3 centre = hasTarget ? (eye + target) * 0.5f : eye;
  if (drawn) {
    auto slots = drawn->posed(drops);
    const Vec3 velocity{wind.x, -fallSpeed, wind.z};
    size_t n = 0;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
      const Vec3 p = dropAt(i, centre, t);
      if (p.y < 0) continue;  // under the ground
      if ((p - eye).sqrMagnitude() < clearRadius * clearRadius) continue;
      if (hasTarget && engine::distanceToSegment(p, eye, target) < clearOfCar) continue;
      engine::Particle& d = slots[n++];
      d.position = p;
      d.velocity = velocity;
      d.age = 0;
      d.lifetime = 1;
      d.size = size;
      d.color = color;
      d.color.a = color.a * (0.7f + 0.3f * unitHash(static_cast<uint32_t>(i), 6, seed));
    }
    drawn->posed(static_cast<int>(n));
  }
  if (splashes && splashSeconds > 0) {
    auto slots = splashes->posed(splashCount);
    const Vec3 foot = hasTarget ? target : eye;
    for (size_t j = 0; j < slots.size(); ++j) {
      const auto u = static_cast<uint32_t>(j);
      // Each splash comes round at its own phase; every round lands it somewhere new.
      const double cycles = t / splashSeconds + unitHash(u, 7, seed);
      const auto round = static_cast<uint32_t>(static_cast<int64_t>(std::floor(cycles)));
      const float f = static_cast<float>(cycles - std::floor(cycles));
      engine::Particle& s = slots[j];
      s.position = {foot.x + (unitHash(u, round * 2 + 11, seed) - 0.5f) * splashArea, 0.04f,
                    foot.z + (unitHash(u, round * 2 + 12, seed) - 0.5f) * splashArea};
      s.velocity = {};
      s.age = f * splashSeconds;
      s.lifetime = splashSeconds;
      s.size = splashSize * (0.3f + 0.7f * f);
      s.color = splashColor;
      s.color.a = splashColor.a * (1.0f - f);
    }
  }
}

void Precipitation::lateUpdate() {
  clock_ += time().deltaTime();
  if (!camera) return;
  const Vec3 eye = camera->position(), target = car ? car->position() : eye;
  pose(eye, target, car != nullptr, clock_);
  // The systems stand where their particles are, so blended drawing sorts them by that place.
  if (drawn) drawn->transform().setPosition((eye + target) * 0.5f);
  if (splashes) splashes->transform().setPosition(target);
}

}  // namespace level

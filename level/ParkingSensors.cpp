#include "level/ParkingSensors.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace level {

namespace {

using engine::Vec3;

// One ray of a sector, in the car's frame: where on the body's edge it starts (as shares of the
// half sizes) and which way it points.
struct Ray {
  float x, z;  // -1..1 of the half width / half length
  Vec3 dir;
};

// The front and rear fans cover the bumper; the corner sectors look out diagonally from the
// corners; the sides cover the doors.
const std::array<std::array<Ray, 3>, ParkingSensors::kSectors> kRays = {{
    {{{-1, 1, Vec3{-0.7071f, 0, 0.7071f}}, {-1, 1, Vec3{-0.3827f, 0, 0.9239f}}, {-1, 1, Vec3{-0.9239f, 0, 0.3827f}}}},
    {{{-0.5f, 1, Vec3{0, 0, 1}}, {0, 1, Vec3{0, 0, 1}}, {0.5f, 1, Vec3{0, 0, 1}}}},
    {{{1, 1, Vec3{0.7071f, 0, 0.7071f}}, {1, 1, Vec3{0.3827f, 0, 0.9239f}}, {1, 1, Vec3{0.9239f, 0, 0.3827f}}}},
    {{{1, 0.5f, Vec3{1, 0, 0}}, {1, 0, Vec3{1, 0, 0}}, {1, -0.5f, Vec3{1, 0, 0}}}},
    {{{1, -1, Vec3{0.7071f, 0, -0.7071f}}, {1, -1, Vec3{0.3827f, 0, -0.9239f}}, {1, -1, Vec3{0.9239f, 0, -0.3827f}}}},
    {{{-0.5f, -1, Vec3{0, 0, -1}}, {0, -1, Vec3{0, 0, -1}}, {0.5f, -1, Vec3{0, 0, -1}}}},
    {{{-1, -1, Vec3{-0.7071f, 0, -0.7071f}},
      {-1, -1, Vec3{-0.3827f, 0, -0.9239f}},
      {-1, -1, Vec3{-0.9239f, 0, -0.3827f}}}},
    {{{-1, 0.5f, Vec3{-1, 0, 0}}, {-1, 0, Vec3{-1, 0, 0}}, {-1, -0.5f, Vec3{-1, 0, 0}}}},
}};

}  // namespace

int ParkingSensors::sectorNamed(const char* name) {
  for (int i = 0; i < kSectors; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return i;
  return -1;
}

void ParkingSensors::onStart() {
  body_ = gameObject().get<engine::RigidBody>();
  distances_.fill(kNothing);
}

void ParkingSensors::update() { measure(); }

void ParkingSensors::measure() {
  distances_.fill(kNothing);
  auto* physics = engine().system<engine::PhysicsWorld>();
  if (!physics) return;
  const engine::Transform& t = transform();
  for (int s = 0; s < kSectors; ++s) {
    float nearest = kNothing;
    for (const Ray& r : kRays[static_cast<size_t>(s)]) {
      const Vec3 from = t.transformPoint({r.x * halfWidth, height, r.z * halfLength});
      Vec3 dir = t.transformDirection(r.dir);
      engine::RaycastHit hit;
      // Rays start a hair inside the body's edge so an obstacle pressed against it still counts.
      const float back = 0.02f;
      if (physics->raycast(from - dir * back, dir, reach + back, hit, body_))
        nearest = std::min(nearest, std::max(0.0f, hit.distance - back));
    }
    distances_[static_cast<size_t>(s)] = nearest;
  }
}

}  // namespace level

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
  near_.reserve(32);  // more than ever stands within reach, so measuring never allocates
}

void ParkingSensors::update() { measure(); }

void ParkingSensors::measure() {
  auto* physics = engine().system<engine::PhysicsWorld>();
  if (!physics) {
    distances_.fill(kNothing);
    seen_ = {};
    return;
  }
  const engine::Transform& t = transform();
  physics->flush();
  const Seen now{physics->epoch(), t.position(), t.rotation(), reach, height, halfWidth, halfLength, body_};
  if (now == seen_) return;
  seen_ = now;
  distances_.fill(kNothing);
  // Rays start a hair inside the body's edge so an obstacle pressed against it still counts.
  const float back = 0.02f;
  std::array<std::array<std::pair<Vec3, Vec3>, 3>, kSectors> rays;  // start and direction
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  // The pose read once as matrices: the body's place and turn for the rays' starts, its turn
  // alone for their directions.
  const engine::Mat4 toWorld = t.localToWorldMatrix();
  const engine::Mat4 turn = engine::Mat4::trs({}, now.turn, {1, 1, 1});
  for (int s = 0; s < kSectors; ++s)
    for (size_t i = 0; i < 3; ++i) {
      const Ray& r = kRays[static_cast<size_t>(s)][i];
      const Vec3 dir = turn.transformVector(r.dir);
      const Vec3 from = toWorld.transformPoint({r.x * halfWidth, height, r.z * halfLength}) - dir * back;
      rays[static_cast<size_t>(s)][i] = {from, dir};
      const Vec3 to = from + dir * (reach + back);
      lo = Vec3::min(lo, Vec3::min(from, to));
      hi = Vec3::max(hi, Vec3::max(from, to));
    }
  // Most of the time little stands within reach: only rays that pass through the box of
  // something solid are cast, which answers the same as casting them all.
  physics->solidBoundsIn(lo, hi, body_, near_);
  if (near_.empty()) return;
  for (int s = 0; s < kSectors; ++s) {
    float nearest = kNothing;
    for (const auto& [from, dir] : rays[static_cast<size_t>(s)]) {
      const Vec3 to = from + dir * (reach + back);
      const Vec3 rlo = Vec3::min(from, to), rhi = Vec3::max(from, to);
      bool maybe = false;
      for (const engine::PhysicsWorld::Solid& near : near_)
        if (near.meets(rlo, rhi)) {
          maybe = true;
          break;
        }
      engine::RaycastHit hit;
      if (maybe && physics->raycastAmong(near_, from, dir, reach + back, hit, body_))
        nearest = std::min(nearest, std::max(0.0f, hit.distance - back));
    }
    distances_[static_cast<size_t>(s)] = nearest;
  }
}

}  // namespace level

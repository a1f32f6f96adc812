#pragma once
// The car's parking sensors: eight sectors round the body (front-left, front, front-right, right,
// rear-right, rear, rear-left, left), each a fan of rays cast flat from the body's edge at bumper
// height, reading the distance from the body to the nearest obstacle in that sector, or kNothing
// when there is none within reach. Measured every frame on the car ("Player").
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class RigidBody;
}

namespace level {

class ParkingSensors : public engine::Component {
  CARPARK_COMPONENT(ParkingSensors)

 public:
  enum Sector { FrontLeft, Front, FrontRight, Right, RearRight, Rear, RearLeft, Left };
  static constexpr int kSectors = 8;
  static constexpr float kNothing = 99.0f;
  static constexpr const char* kNames[kSectors] = {"front-left", "front", "front-right", "right",
                                                   "rear-right", "rear",  "rear-left",   "left"};

  float reach = 2.5f;      // metres from the body; farther reads as nothing
  float height = 0.3f;     // above the car's base, low enough for kerbs
  float halfWidth = 0.9f;  // the body's half sizes
  float halfLength = 2.1f;

  void onStart() override;
  void update() override;
  // Measures now (tests call it after moving things).
  void measure();

  float distance(int sector) const { return distances_[static_cast<size_t>(sector)]; }
  // The sector's index by its name, -1 for an unknown one.
  static int sectorNamed(const char* name);

 private:
  engine::RigidBody* body_ = nullptr;
  std::array<float, kSectors> distances_{};
  std::vector<engine::PhysicsWorld::Solid> near_;  // boxes of the solid objects within reach
  // What the last measure saw: the same world, pose and sizes read the same distances (a frame
  // without a physics step), so they are not cast again.
  struct Seen {
    uint64_t epoch = 0;
    engine::Vec3 at;
    engine::Quat turn;
    float reach, height, halfWidth, halfLength;
    const engine::RigidBody* body;
    bool operator==(const Seen&) const = default;
  };
  Seen seen_{};
};

}  // namespace level

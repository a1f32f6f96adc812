#pragma once
// Guide lines on the ground ("GuideLines"): the tracks the car's two leading corners will follow
// for the front wheels' current angle, a few metres ahead in D and behind in R (none in P or N),
// worked out with the kinematic bicycle model (the rear axle's middle turns about a point on the
// rear axle's line, at wheelbase / tan(wheel angle) to the side). A bar across the tracks marks
// where they end: at their full length, or where the car would first meet an obstacle along the
// way, found by ray casts along the tracks at bumper height. The lines take the parking sensors'
// colours for the room left (green far, yellow, orange, red near). One mesh, made once and
// rewritten in place when the lines' shape changes; off with "aidGuides" 0.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/PrefKeys.h"

namespace engine {
class Material;
class Mesh;
class RigidBody;
class Scrollbar;
}  // namespace engine
namespace vehicle {
class car;
}

namespace level {

class GuideLines : public engine::Component {
  CARPARK_COMPONENT(GuideLines)

 public:
  static constexpr int kSegments = 20;  // per drawn track
  // Rays per swept track: chords of 0.44 m of travel, within about a centimetre of the arc at full lock.
  static constexpr int kSweepSegments = 8;
  static constexpr int kTracks = 2;     // left and right leading corner
  static constexpr int kVertices = kTracks * (kSegments + 1) * 2 + 4;

  vehicle::car* Car = nullptr;          // the player's car: its wheels, pose and body
  engine::Scrollbar* gear = nullptr;    // the gear selector: D forward, R backward
  engine::GameObject* lines = nullptr;  // the drawn lines (a child), shown while guiding
  float length = 3.5f;                  // metres the rear axle travels along the drawn path
  float lineWidth = 0.18f;
  float lift = 0.04f;        // above the ground under the wheels, clear of the bay's paint
  float sweepHeight = 0.3f;  // the obstacle rays' height above the ground, as the sensors'
  float halfWidth = 0.9f;    // the body's half sizes
  float halfLength = 2.1f;

  void onStart() override;
  void update() override;

  // +1 in D, -1 in R, 0 otherwise.
  int direction() const;
  // The front wheels' angle in degrees, positive to the right.
  float wheelAngle() const;
  // Where leading corner `side` (0 left, 1 right) stands on the ground once the rear axle has
  // travelled s metres (s >= 0) in the gear's direction from the car's pose now.
  engine::Vec3 predictedCorner(int side, float s) const;
  // Metres of travel before the body would meet an obstacle along the path (length when none).
  float room() const { return room_; }
  bool showing() const { return showing_; }
  engine::Color colour() const;
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }

 private:
  // The car's flat frame: origin under the car on the ground, heading and right along it.
  struct Frame {
    engine::Vec3 origin, forward, right;
  };
  Frame flatFrame() const;
  bool readGeometry();
  // A body point (car frame x, z) after signed rear-axle travel s, in the car's frame at s = 0.
  engine::Vec2 travelled(engine::Vec2 body, float s, float curvature) const;
  engine::Vec2 heading(float s, float curvature) const;
  float curvature() const;
  float sweep(const Frame& f, int dir, float kappa);
  void rebuild(const Frame& f, int dir, float kappa);
  void show(bool on);

  engine::RigidBody* body_ = nullptr;
  KeptInt aidGuides_;  // the setting, read every frame
  std::shared_ptr<engine::Mesh> mesh_;
  engine::Material* material_ = nullptr;
  float rearAxle_ = -1.3f;  // the rear axle's z in the car's frame
  float wheelbase_ = 2.6f;
  float halfTrack_ = 0.75f;  // the front wheels' distance from the car's middle
  bool geometry_ = false;
  bool showing_ = false;
  float room_ = 0;
  std::vector<engine::PhysicsWorld::Solid> near_;  // boxes of the solids along the tracks
  // What the lines were last swept and drawn from: in a frame without a physics step the same
  // world, place, gear, wheel angle and sizes give the same lines, which are kept as they stand.
  struct Drawn {
    uint64_t epoch = 0;
    engine::Vec3 origin, forward;
    int dir;
    float kappa, length, lineWidth, lift, sweepHeight, halfWidth, halfLength;
    const engine::RigidBody* body;
    bool operator==(const Drawn&) const = default;
  };
  Drawn drawn_{};
  // What the mesh was last written from: it is in the lines object's frame, which goes with the
  // car, so a car driving on with the wheel and the room ahead as they were keeps the same mesh.
  struct Shape {
    int dir = 0;
    float drawn, kappa, lineWidth, halfWidth, halfLength, rearAxle;
    bool operator==(const Shape&) const = default;
  };
  Shape shape_{};
};

}  // namespace level

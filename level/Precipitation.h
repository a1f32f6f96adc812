#pragma once
// Falling snow or rain in the camera's neighbourhood: a fixed pool of drops, each with its own
// place in a box that travels with the camera and a fall that wraps round that box, so the air
// round the player is always full without emitting or retiring anything. Where a drop is is a
// function of its index and the time fallen alone (deterministic, nothing allocated per frame);
// what a drop keeps whatever the time is worked out once into a table, and each frame only its
// fall and the shared drift are added and wrapped, without branches.
// The drops are written into a particle system on the same object (one batched draw); rain's
// fast drops draw as streaks, and a second system takes the splashes on the ground.
// The pose is put off until a picture reads the systems, so a frame nobody draws (headless play)
// costs the weather next to nothing; what is drawn is the same as if it had been posed at once.
// No drop is drawn within `clearRadius` of the camera or near the line from the camera to the
// car, so the weather never hides what the player is driving.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Transform;
}  // namespace engine

namespace level {

class Precipitation : public engine::Component, public engine::ParticleSource {
  CARPARK_COMPONENT(Precipitation)

 public:
  int drops = 1000;                  // pool size (the particle system's maxParticles caps it)
  engine::Vec3 box{40, 18, 40};      // the box round the camera the drops fill, metres
  float fallSpeed = 1.5f;            // metres per second, down
  engine::Vec3 wind{0.3f, 0, 0.1f};  // metres per second, sideways
  float sway = 0.4f;                 // metres of side-to-side drift (snow), 0 for none
  float size = 0.1f;
  engine::Color color{1, 1, 1, 0.9f};
  float clearRadius = 3.0f;  // no drop this near the camera
  float clearOfCar = 1.4f;   // nor this near the line from the camera to the car
  uint32_t seed = 7;

  const engine::Transform* camera = nullptr;  // whose neighbourhood; none: nothing is drawn
  const engine::Transform* car = nullptr;     // kept in view; may be null
  engine::ParticleSystem* drawn = nullptr;    // the drops go here
  // Splashes (rain): short-lived rings on the ground round the camera's foot; none when null.
  engine::ParticleSystem* splashes = nullptr;
  int splashCount = 120;
  float splashArea = 26.0f;      // side of the square they land in, metres
  float splashSeconds = 0.3f;    // each one's life
  float splashSize = 0.35f;      // its size when fully grown
  engine::Color splashColor{0.8f, 0.85f, 0.95f, 0.55f};

  // Asks the systems to pose the drops and splashes for this frame's camera and car when they
  // are read (poseParticles).
  void lateUpdate() override;
  void onDisable() override;
  // Poses the drops and splashes at once for a camera at eye looking after the car at target,
  // after `fallen` seconds of weather.
  void pose(engine::Vec3 eye, engine::Vec3 target, bool hasTarget, double fallen);
  // The put-off pose of one of the two systems, for the view lateUpdate last saw.
  void poseParticles(engine::ParticleSystem& into) override;
  double fallen() const { return clock_; }

  // Where drop i is after t seconds in the box centred on centre (before the clearances).
  engine::Vec3 dropAt(int i, engine::Vec3 centre, double t) const;

 private:
  // What a drop keeps whatever the time: its place in the box, its fall, its sway's phase (as
  // sine and cosine) and its alpha.
  struct Drop {
    float x, y, z;  // its place in the box round the centre
    double fall;    // boxes of height fallen per second
    float sinX, cosX, sinZ, cosZ;
    float alpha;
  };
  // What every drop shares at one time round one centre.
  struct Moment {
    engine::Vec3 centre;
    float x, y, z;  // the wind's drift less the centre, wrapped into the box
    double t;
    float sin9, cos9, sin7, cos7;
    float invX, invY, invZ;  // 1 / the box's sides (0 for none)
  };
  Drop dropOf(int i) const;
  void poseDrops(engine::Vec3 eye, engine::Vec3 target, bool hasTarget, double t);
  void poseSplashes(engine::Vec3 foot, double t);
  Moment momentAt(engine::Vec3 centre, double t) const;
  engine::Vec3 place(const Drop& d, const Moment& m) const;

  double clock_ = 0;
  // The view of the last lateUpdate, for the put-off pose.
  engine::Vec3 eye_{}, target_{};
  bool hasTarget_ = false;
  double posedAt_ = 0;
  std::vector<Drop> table_;  // one per drop of the pool, for the figures below
  uint32_t tableSeed_ = 0;
  engine::Vec3 tableBox_{};
  float tableFall_ = 0, tableAlpha_ = 0;
};

}  // namespace level

#pragma once
// Emits and simulates particles on game time (weather, smoke, sparks). Particles live in world
// space; storage is sized to maxParticles once, so a warm system allocates nothing per frame.
// A particle keeps where and how fast it was born; a step only ages the system and retires the
// oldest, and positions are worked out when someone reads them (the renderer, once a picture),
// so a system nobody looks at costs next to nothing per frame.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleSystem;

// Places a posed system's particles when someone reads them (see ParticleSystem::poseWhenRead).
class ParticleSource {
 public:
  virtual void poseParticles(ParticleSystem& into) = 0;

 protected:
  ~ParticleSource() = default;
};

struct Particle {
  Vec3 position{};
  Vec3 velocity{};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  Color color{};
};

class ParticleSystem : public Component {
  CARPARK_COMPONENT(ParticleSystem)
  CARPARK_OPERATIONS(ParticleSystem, Play, Stop, Clear)

 public:
  int maxParticles = 1000;
  float emissionRate = 10.0f;  // particles per second while playing
  float startLifetime = 5.0f;  // seconds
  float startSpeed = 5.0f;     // metres per second along the emission direction
  float startSize = 1.0f;
  Color startColor = Color::white();
  float gravityModifier = 0.0f;  // multiples of 9.81 m/s^2 downward
  // Emission shape, in the object's local space: particles start at a random point in a box
  // of boxSize around the object (a point when zero) and travel along direction, spread
  // randomly within coneAngle degrees of it.
  Vec3 direction{0, 1, 0};
  float coneAngle = 0.0f;
  Vec3 boxSize{0, 0, 0};
  bool playOnAwake = true;
  bool fadeOut = false;  // alpha falls linearly to 0 over each particle's life
  std::shared_ptr<Material> material;
  uint32_t seed = 1;

  void Play();
  void Stop();  // emission stops; living particles finish their lives
  void Clear();
  // Emits count particles at once (up to maxParticles).
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles().size()); }
  // The living particles as they are now.
  std::span<const Particle> particles() const;

  // Advances the simulation by dt seconds (update() calls it with the frame time).
  void simulate(float dt);

  // For a component that places the particles itself each frame (weather round the camera):
  // the first n slots of the pool (at most maxParticles), to be written now and read by
  // particles() as they stand. From the first call on, the system neither emits nor moves them.
  std::span<Particle> posed(int n);
  bool isPosed() const { return posed_; }
  // The same, put off until the particles are read: the next particles() asks source to pose
  // them (through posed()) first. A frame nobody draws then costs the source nothing. A direct
  // posed() supersedes a pending request; null withdraws it.
  void poseWhenRead(ParticleSource* source);
  bool posePending() const { return source_ != nullptr; }

  void onEnable() override;
  void update() override;

 private:
  void reserve();
  float random01();
  Vec3 randomDirection();

  struct Birth {
    Vec3 position;
    Vec3 velocity;
    double born;  // on the system's clock
    float lifetime;
  };
  // Living particles in order of birth, oldest at head_, wrapping round the ring.
  std::vector<Birth> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  double clock_ = 0;  // seconds simulated
  // particles() works the living ones out into view_ when the system moved since.
  mutable std::vector<Particle> view_;
  mutable size_t viewCount_ = 0;
  mutable bool stale_ = true;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool awoken_ = false;
  bool posed_ = false;
  uint32_t rng_ = 0;
  ParticleSource* source_ = nullptr;  // poses the pool at the next read, when set
};

}  // namespace engine

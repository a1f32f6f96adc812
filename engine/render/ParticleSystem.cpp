#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::onEnable() {
  if (!awoken_) {
    awoken_ = true;
    if (playOnAwake) Play();
  }
}

void ParticleSystem::Play() {
  reserve();
  playing_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitDebt_ = 0.0f;
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::reserve() {
  size_t want = static_cast<size_t>(std::max(maxParticles, 0));
  if (pool_.size() != want) {
    pool_.resize(want);
    if (count_ > want) count_ = want;
  }
  if (rng_ == 0) rng_ = seed ? seed : 1;
}

float ParticleSystem::random01() {
  // xorshift32: cheap, deterministic per seed, no allocation.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

Vec3 ParticleSystem::randomDirection() {
  Vec3 axis = direction.normalized();
  if (axis == Vec3{}) axis = Vec3::up();
  if (coneAngle <= 0.0f) return axis;
  // Uniform over the spherical cap of half-angle coneAngle around the axis.
  float cosMax = std::cos(std::min(coneAngle, 180.0f) * kDeg2Rad);
  float c = 1.0f - random01() * (1.0f - cosMax);
  float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  float phi = 2.0f * kPi * random01();
  Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
  Vec3 u = Vec3::cross(helper, axis).normalized();
  Vec3 v = Vec3::cross(axis, u);
  return axis * c + u * (s * std::cos(phi)) + v * (s * std::sin(phi));
}

void ParticleSystem::Emit(int n) {
  reserve();
  Quat rot = transform().rotation();
  Vec3 origin = transform().position();
  for (int i = 0; i < n && count_ < pool_.size(); ++i) {
    Particle& p = pool_[count_++];
    Vec3 local{(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
    p.position = origin + rot * local;
    p.velocity = rot * randomDirection() * startSpeed;
    p.age = 0.0f;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f) return;
  if (pool_.size() != static_cast<size_t>(std::max(maxParticles, 0))) reserve();
  Vec3 gravity{0, -9.81f * gravityModifier, 0};
  for (size_t i = 0; i < count_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[--count_];  // swap-remove keeps the live ones packed
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    if (fadeOut) p.color.a = startColor.a * (1.0f - p.age / p.lifetime);
    ++i;
  }
  if (playing_) {
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    // A full pool drops the surplus instead of saving it up for a burst later.
    if (count_ + n > pool_.size()) emitDebt_ = 0.0f;
    Emit(n);
  }
}

void ParticleSystem::update() { simulate(time().deltaTime()); }

}  // namespace engine

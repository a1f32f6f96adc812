#include "engine/render/ParticleSystem.h"

#include <algorithm>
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

void ParticleSystem::Clear() {
  count_ = 0;
  head_ = 0;
  stale_ = true;
}

void ParticleSystem::reserve() {
  size_t want = static_cast<size_t>(std::max(maxParticles, 0));
  if (ring_.size() != want) {
    // Keep the youngest that fit, oldest first from the start of the new ring.
    std::vector<Birth> kept(want);
    const size_t keep = std::min(count_, want);
    for (size_t i = 0; i < keep; ++i) kept[i] = ring_[(head_ + count_ - keep + i) % ring_.size()];
    ring_ = std::move(kept);
    view_.resize(want);
    head_ = 0;
    count_ = keep;
    stale_ = true;
  }
  if (rng_ == 0) rng_ = seed ? seed : 1;
}

std::span<Particle> ParticleSystem::posed(int n) {
  reserve();
  posed_ = true;
  source_ = nullptr;
  stale_ = false;
  viewCount_ = std::min(static_cast<size_t>(std::max(n, 0)), view_.size());
  return {view_.data(), viewCount_};
}

void ParticleSystem::poseWhenRead(ParticleSource* source) {
  if (source) posed_ = true;
  source_ = source;
}

std::span<const Particle> ParticleSystem::particles() const {
  if (source_) {
    // The system itself is never const; only its reader is. posed() clears the request.
    ParticleSource* source = source_;
    auto& self = const_cast<ParticleSystem&>(*this);
    self.source_ = nullptr;
    source->poseParticles(self);
  }
  if (stale_ && !posed_) {
    stale_ = false;
    viewCount_ = 0;
    const Vec3 gravity{0, -9.81f * gravityModifier, 0};
    for (size_t i = 0; i < count_; ++i) {
      const Birth& b = ring_[(head_ + i) % ring_.size()];
      const float age = static_cast<float>(clock_ - b.born);
      if (age >= b.lifetime) continue;  // a shorter life than older ones had
      Particle& p = view_[viewCount_++];
      p.position = b.position + b.velocity * age + gravity * (0.5f * age * age);
      p.velocity = b.velocity + gravity * age;
      p.age = age;
      p.lifetime = b.lifetime;
      p.size = startSize;
      p.color = startColor;
      if (fadeOut) p.color.a = startColor.a * (1.0f - age / b.lifetime);
    }
  }
  return {view_.data(), viewCount_};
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
  for (int i = 0; i < n && count_ < ring_.size(); ++i) {
    Birth& b = ring_[(head_ + count_++) % ring_.size()];
    Vec3 local{(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
    b.position = origin + rot * local;
    b.velocity = rot * randomDirection() * startSpeed;
    b.born = clock_;
    b.lifetime = startLifetime;
  }
  stale_ = true;
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f || posed_) return;
  if (ring_.size() != static_cast<size_t>(std::max(maxParticles, 0))) reserve();
  clock_ += dt;
  stale_ = true;
  // The oldest die first (every particle of a lifetime setting lives as long).
  while (count_ > 0 && clock_ - ring_[head_].born >= ring_[head_].lifetime) {
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  if (playing_) {
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    // A full pool drops the surplus instead of saving it up for a burst later.
    if (count_ + n > ring_.size()) emitDebt_ = 0.0f;
    Emit(n);
  }
}

void ParticleSystem::update() { simulate(time().deltaTime()); }

}  // namespace engine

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

Precipitation::Drop Precipitation::dropOf(int i) const {
  const auto u = static_cast<uint32_t>(i);
  Drop d;
  // Its own place in the box, and its own pace (a tenth either side of the fall speed).
  const float pace = 0.9f + 0.2f * unitHash(u, 4, seed);
  d.x = (unitHash(u, 1, seed) - 0.5f) * box.x;
  d.y = (unitHash(u, 2, seed) - 0.5f) * box.y;
  d.z = (unitHash(u, 3, seed) - 0.5f) * box.z;
  d.fall = static_cast<double>(fallSpeed * pace) / (box.y > 0 ? box.y : 1.0f);
  const double phase = unitHash(u, 5, seed) * 6.2831853;
  d.sinX = static_cast<float>(std::sin(phase));
  d.cosX = static_cast<float>(std::cos(phase));
  d.sinZ = static_cast<float>(std::sin(phase * 1.3));
  d.cosZ = static_cast<float>(std::cos(phase * 1.3));
  d.alpha = color.a * (0.7f + 0.3f * unitHash(u, 6, seed));
  return d;
}

Precipitation::Moment Precipitation::momentAt(Vec3 centre, double t) const {
  // The terms every drop shares: the wind's drift and the box's centre, wrapped into the box
  // once, and the sway's time half (sin(t * 0.9 + phase) = sin(t * 0.9) cos(phase) + ...).
  return {centre,
          wrapCentred(wind.x * t - centre.x, box.x),
          wrapCentred(-static_cast<double>(centre.y), box.y),
          wrapCentred(wind.z * t - centre.z, box.z),
          t,
          static_cast<float>(std::sin(t * 0.9)),
          static_cast<float>(std::cos(t * 0.9)),
          static_cast<float>(std::sin(t * 0.7)),
          static_cast<float>(std::cos(t * 0.7)),
          box.x > 0 ? 1.0f / box.x : 0.0f,
          box.y > 0 ? 1.0f / box.y : 0.0f,
          box.z > 0 ? 1.0f / box.z : 0.0f};
}

namespace {

// v (a few box lengths either side at most) into [-length/2, length/2), given 1 / length.
// Without branches or a floor: which way a drop wraps is as good as random from one drop to the
// next, and the truncation of a positive number is its floor.
inline float wrapNear(float v, float length, float inverse) {
  const int turns = static_cast<int>(v * inverse + 8.5f) - 8;
  return v - length * static_cast<float>(turns);
}

}  // namespace

inline Vec3 Precipitation::place(const Drop& d, const Moment& m) const {
  // Its fall as a share of the box's height: only the part past whole boxes matters.
  const double turns = d.fall * m.t;
  // Whole boxes off (a truncation is the floor for the usual fall downward in time from 0).
  const double whole = turns >= 0 ? static_cast<double>(static_cast<int64_t>(turns)) : std::floor(turns);
  const auto fallen = static_cast<float>(turns - whole) * box.y;
  float sx = 0, sz = 0;
  if (sway > 0) {
    sx = sway * (m.sin9 * d.cosX + m.cos9 * d.sinX);
    sz = sway * (m.cos7 * d.cosZ - m.sin7 * d.sinZ);
  }
  // Relative to the box's centre, wrapped into the box: the air round the centre stays full.
  return {m.centre.x + wrapNear(d.x + m.x, box.x, m.invX) + sx,
          m.centre.y + wrapNear(d.y + m.y - fallen, box.y, m.invY),
          m.centre.z + wrapNear(d.z + m.z, box.z, m.invZ) + sz};
}

Vec3 Precipitation::dropAt(int i, Vec3 centre, double t) const { return place(dropOf(i), momentAt(centre, t)); }

void Precipitation::pose(Vec3 eye, Vec3 target, bool hasTarget, double t) {
  if (drawn) poseDrops(eye, target, hasTarget, t);
  if (splashes) poseSplashes(hasTarget ? target : eye, t);
}

void Precipitation::poseParticles(engine::ParticleSystem& into) {
  if (&into == drawn) poseDrops(eye_, target_, hasTarget_, posedAt_);
  if (&into == splashes) poseSplashes(hasTarget_ ? target_ : eye_, posedAt_);
}

void Precipitation::poseDrops(Vec3 eye, Vec3 target, bool hasTarget, double t) {
  // The box stands between the camera and the car, so both the near air and the car's
  // surroundings have weather in every view.
  const Vec3 centre = hasTarget ? (eye + target) * 0.5f : eye;
  {
    auto slots = drawn->posed(drops);
    // What each drop keeps from frame to frame, worked out again only when the weather's figures
    // change (the pool has its room after the first frame).
    const int count = static_cast<int>(slots.size());
    if (static_cast<int>(table_.size()) != count || tableSeed_ != seed || tableBox_ != box ||
        tableFall_ != fallSpeed || tableAlpha_ != color.a) {
      table_.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) table_[static_cast<size_t>(i)] = dropOf(i);
      tableSeed_ = seed;
      tableBox_ = box;
      tableFall_ = fallSpeed;
      tableAlpha_ = color.a;
    }
    const Moment moment = momentAt(centre, t);
    const Vec3 velocity{wind.x, -fallSpeed, wind.z};
    const float clear2 = clearRadius * clearRadius, clearCar2 = clearOfCar * clearOfCar;
    // The line to the car, for the drops' squared distances to it.
    const Vec3 ab = hasTarget ? target - eye : Vec3{};
    const float len2 = ab.sqrMagnitude();
    const float inv2 = len2 > 1e-12f ? 1.0f / len2 : 0.0f;
    size_t n = 0;
    // Every drop is written to the next free slot and kept there only when it is clear: which
    // drops are kept is as good as random, so the loop does without branches on it.
    for (int i = 0; i < count; ++i) {
      const Drop& drop = table_[static_cast<size_t>(i)];
      const Vec3 p = place(drop, moment);
      const Vec3 fromEye = p - eye;
      // The share along the line clamped to 0..1 as (|s| - |s - 1| + 1) / 2: no branch.
      const float along = Vec3::dot(fromEye, ab) * inv2;
      const float k = 0.5f * (std::fabs(along) - std::fabs(along - 1.0f) + 1.0f);
      const Vec3 off = fromEye - ab * k;
      const bool keep = (p.y >= 0) & (fromEye.sqrMagnitude() >= clear2) &
                        (!hasTarget | (off.sqrMagnitude() >= clearCar2));
      engine::Particle& d = slots[n];
      d.position = p;
      d.velocity = velocity;
      d.age = 0;
      d.lifetime = 1;
      d.size = size;
      d.color = color;
      d.color.a = drop.alpha;
      n += keep ? 1 : 0;
    }
    drawn->posed(static_cast<int>(n));
  }
}

void Precipitation::poseSplashes(Vec3 foot, double t) {
  if (splashSeconds > 0) {
    auto slots = splashes->posed(splashCount);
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
  eye_ = eye;
  target_ = target;
  hasTarget_ = car != nullptr;
  posedAt_ = clock_;
  if (drawn) drawn->poseWhenRead(this);
  if (splashes && splashSeconds > 0) splashes->poseWhenRead(this);
  // The systems stand where their particles are, so blended drawing sorts them by that place.
  if (drawn) drawn->transform().setPosition((eye + target) * 0.5f);
  if (splashes) splashes->transform().setPosition(target);
}

void Precipitation::onDisable() {
  // Nothing may ask a weather that is gone or switched off to pose.
  if (drawn && drawn->posePending()) drawn->poseWhenRead(nullptr);
  if (splashes && splashes->posePending()) splashes->poseWhenRead(nullptr);
}

}  // namespace level

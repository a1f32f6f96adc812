#include "app/drivers/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/RigidBody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "level/Gamemanager.h"
#include "vehicle/BreakButton.h"
#include "vehicle/GearShift.h"
#include "vehicle/RaceButton.h"
#include "vehicle/SteerWheel.h"

namespace app {

namespace {

using engine::PointerEvent;
using engine::Vec2;

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kDt = 1.0f / 60.0f;
// Fingers of our own, well away from the ids a mouse, touch, the keyboard or the script driver use.
constexpr DrivingHands::Fingers kFingers{901, 902, 903, 904};
// A hand turns the wheel at most about 600 degrees a second.
constexpr float kWheelStep = 10.0f;
constexpr float kDrive = 0.0f, kPark = 1.0f / 3.0f, kReverse = 1.0f;

float wrap(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine, const content::LevelLayout& layout)
    : engine_(engine), hands_(engine, kFingers), layout_(layout) {
  // The reference drive as runs of one gear, on the rear axle, in the direction of travel.
  const auto& d = layout_.drive;
  for (size_t i = 0; i < d.size(); ++i) {
    bool rev = i == 0 ? (d.size() > 1 && d[1].reverse) : d[i].reverse;
    float h = d[i].pose.heading * kDeg;
    Point p{d[i].pose.x + std::sin(h) * content::car_geometry::kRearAxle,
            d[i].pose.z + std::cos(h) * content::car_geometry::kRearAxle, wrap(h + (rev ? kPi : 0)), 0, 0};
    if (runs_.empty() || runs_.back().reverse != rev) {
      Run r{rev, {}};
      if (!runs_.empty()) {
        // The cusp pose starts the new run, seen in its new direction of travel.
        Point c = runs_.back().pts.back();
        c.heading = wrap(c.heading + kPi);
        c.s = 0;
        r.pts.push_back(c);
      }
      runs_.push_back(r);
    }
    auto& pts = runs_.back().pts;
    if (!pts.empty()) p.s = pts.back().s + std::hypot(p.x - pts.back().x, p.z - pts.back().z);
    if (pts.empty() || p.s > pts.back().s + 1e-4f) pts.push_back(p);
  }
  for (auto& r : runs_)
    for (size_t i = 0; i + 1 < r.pts.size(); ++i)
      r.pts[i].kappa = wrap(r.pts[i + 1].heading - r.pts[i].heading) / std::max(1e-3f, r.pts[i + 1].s - r.pts[i].s);
}

void Autopilot::fail(std::string why) {
  if (state_ == State::Failed || state_ == State::Done) return;
  failure_ = std::move(why);
  state_ = State::Failed;
  hands_.holdGas(false);
  hands_.holdBrake(false);
  hands_.releaseWheel();
}

bool Autopilot::findControls() {
  player_ = engine_.find("Player");
  if (!player_ || !hands_.findControls()) return false;
  steer_ = hands_.steer();
  gear_ = hands_.gear();
  if (!steer_) {
    fail("it steers with the wheel, and the steering buttons are on screen in its place");
    return false;
  }
  return true;
}

float Autopilot::speedAlong() const {
  auto* body = player_->get<engine::RigidBody>();
  engine::Vec3 v = body ? body->velocity() : engine::Vec3{};
  return engine::Vec3::dot(v, player_->transform().forward());
}

void Autopilot::track(float dt, float speed) {
  const Run& run = runs_[run_];
  const auto& pts = run.pts;
  engine::Vec3 pos = player_->transform().position();
  engine::Vec3 fwd = player_->transform().forward();
  float h = std::atan2(fwd.x, fwd.z);
  float px = pos.x + std::sin(h) * content::car_geometry::kRearAxle;
  float pz = pos.z + std::cos(h) * content::car_geometry::kRearAxle;
  float ht = wrap(h + (run.reverse ? kPi : 0));

  // Nearest point of the run's polyline, searched a little ahead of the last one.
  float best = 1e9f, sProj = 0, hp = pts.front().heading, ex = 0, ez = 0;
  size_t bestSeg = near_;
  for (size_t i = near_ > 2 ? near_ - 2 : 0; i + 1 < pts.size() && i < near_ + 25; ++i) {
    float sx = pts[i + 1].x - pts[i].x, sz = pts[i + 1].z - pts[i].z;
    float l2 = sx * sx + sz * sz;
    float t = l2 > 0 ? ((px - pts[i].x) * sx + (pz - pts[i].z) * sz) / l2 : 0;
    bool last = i + 2 == pts.size();
    t = std::max(0.0f, last ? t : std::min(t, 1.0f));
    float qx = pts[i].x + sx * t, qz = pts[i].z + sz * t;
    float dd = (px - qx) * (px - qx) + (pz - qz) * (pz - qz);
    if (dd < best) {
      best = dd;
      bestSeg = i;
      sProj = pts[i].s + std::sqrt(l2) * t;
      hp = pts[i].heading + wrap(pts[i + 1].heading - pts[i].heading) * std::min(t, 1.0f);
      ex = px - qx, ez = pz - qz;
    }
  }
  near_ = bestSeg;
  float remaining = pts.back().s - sProj;

  // Steering: curvature of the drive a little ahead, corrected by the lateral and heading error.
  // The drive's curvature, averaged over the next stretch the wheel needs to come round.
  float from = sProj + std::fabs(speed) * 0.15f, to = from + 1.2f + std::fabs(speed) * 0.2f;
  float kff = 0, wsum = 0;
  for (size_t i = bestSeg; i + 1 < pts.size() && pts[i].s < to; ++i) {
    float a = std::max(from, pts[i].s), b = std::min(to, pts[i + 1].s);
    if (b > a) kff += pts[i].kappa * (b - a), wsum += b - a;
  }
  if (wsum > 0) kff /= wsum;
  float e = ex * std::cos(hp) - ez * std::sin(hp);  // to the right of the path, positive
  float psi = wrap(ht - hp);
  float kcmd = kff - 0.4f * e - 1.25f * psi;
  const float kmax = std::tan(content::car_geometry::kMaxSteerDeg * kDeg) / content::car_geometry::kWheelbase;
  kcmd = engine::clampf(kcmd, -kmax, kmax);
  float delta = std::atan(kcmd * content::car_geometry::kWheelbase) / kDeg;
  if (run.reverse) delta = -delta;
  hands_.setWheel(delta * 5.0f, kWheelStep);

  // Speed: brisk on the open stretches, slower in curves and in reverse, creeping to the end.
  float curve = 0;
  for (size_t i = bestSeg; i + 1 < pts.size() && pts[i].s < sProj + 4; ++i)
    curve = std::max(curve, std::fabs(pts[i].kappa));
  float vmax = run.reverse ? 1.8f : (curve > 0.1f ? 2.6f : 4.5f);
  float vt = std::min(vmax, 0.45f + 1.2f * std::sqrt(std::max(0.0f, remaining - 0.15f)));
  float v = run.reverse ? -speed : speed;
  if (remaining < 0.12f) {
    state_ = State::Stop;
    stateClock_ = 0;
    hands_.holdGas(false);
    hands_.holdBrake(true);
    return;
  }
  if (v < -0.3f || v > vt + 0.5f) {
    hands_.holdGas(false);
    hands_.holdBrake(true);
  } else if (v < vt - 0.2f) {
    hands_.holdBrake(false);
    hands_.holdGas(true);
  } else if (v > vt) {
    hands_.holdGas(false);
    hands_.holdBrake(false);
  }

  // Progress watch: a car that stops getting nearer the run's end is stuck.
  if (remaining < bestRemaining_ - 0.05f) {
    bestRemaining_ = remaining;
    stuckClock_ = 0;
  } else if ((stuckClock_ += dt) > 8.0f) {
    fail("stuck " + std::to_string(remaining) + " m before the end of run " + std::to_string(run_));
  }
  if (std::sqrt(best) > 1.5f) {
    char where[160];
    std::snprintf(where, sizeof where, " (car at %.2f, %.2f heading %.1f; drive point %zu at %.2f, %.2f)", pos.x, pos.z,
                  h / kDeg, bestSeg, pts[bestSeg].x, pts[bestSeg].z);
    fail("more than 1.5 m off the reference drive in run " + std::to_string(run_) + where);
  }
}

bool Autopilot::step() {
  if (state_ == State::Done || state_ == State::Failed) return true;
  clock_ += kDt;
  stateClock_ += kDt;
  if (clock_ > 240.0f) {
    fail("did not park within 240 s");
    return true;
  }
  if (runs_.empty()) {
    fail("the layout has no reference drive");
    return true;
  }
  auto* gm = engine_.liveInstance<level::Gamemanager>();
  switch (state_) {
    case State::Start:
      if (!findControls()) {
        if (stateClock_ > 10.0f) fail("the driving controls never appeared");
        return state_ == State::Failed;
      }
      // Let the car settle on its wheels after being put on the start point.
      if (stateClock_ < 0.5f) return false;
      clock_ = 0;
      run_ = 0;
      near_ = 0;
      bestRemaining_ = 1e9f;
      if (runs_[0].reverse != (gear_->value() == kReverse)) {
        state_ = State::Shift;
        stateClock_ = 0;
        return false;
      }
      state_ = State::Drive;
      return false;
    case State::Drive:
      track(kDt, speedAlong());
      return state_ == State::Failed;
    case State::Stop:
      hands_.setWheel(steer_->wheelAngle, kWheelStep);
      hands_.holdBrake(true);
      if (std::fabs(speedAlong()) < 0.05f && stateClock_ > 0.15f) {
        stateClock_ = 0;
        if (run_ + 1 >= runs_.size()) {
          state_ = State::Park;
        } else {
          ++run_;
          near_ = 0;
          bestRemaining_ = 1e9f;
          stuckClock_ = 0;
          state_ = State::Shift;
        }
      }
      return false;
    case State::Shift: {
      hands_.holdBrake(true);
      float want = runs_[run_].reverse ? kReverse : kDrive;
      if (hands_.dragGear(want)) {
        if (gear_->value() != want) {
          fail("the gear selector reads " + std::to_string(gear_->value()) + " after the drag");
          return true;
        }
        hands_.holdBrake(false);
        state_ = State::Drive;
      }
      return false;
    }
    case State::Park:
      // Completion puts the selector back to drive, so the level's state is looked at first.
      if (gm && gm->Completed && !hands_.gearDragging()) {
        hands_.holdBrake(false);
        hands_.releaseWheel();
        state_ = State::Done;
        return true;
      }
      hands_.holdBrake(true);
      if (hands_.gearDragging() || (parkTime_ == 0 && gear_->value() != gear_->snap(kPark))) {
        if (hands_.dragGear(kPark)) parkTime_ = clock_;
        return false;
      }
      if (stateClock_ > 3.0f) fail("in park in the bay, but the level did not complete");
      return state_ == State::Failed;
    default:
      return true;
  }
}

}  // namespace app

// How the player's car drives, measured in the physics at the fixed step: braking, acceleration,
// the speed cap, the turning circle, holding still when parked, and wheel spin against ground speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CarTestKit.h"

using car_test::kmh;
using car_test::Rig;
using car_test::RigOptions;
using engine::Vec3;

namespace {

constexpr float kGeometricCircle = content::car_geometry::kWheelbase / 0.83909963f;  // wheelbase / tan 40°

// Settled on its wheels, started, standing.
void settle(Rig& r, float dt = 0.02f) {
  r.startCar();
  r.car().BreakInput = true;
  r.steps(static_cast<int>(1.0f / dt), dt);
  r.car().BreakInput = false;
}

// Distance to stop from 40 km/h with the brake held; also the most the car rolled back after stopping.
struct Stop {
  float distance, rollBack;
};
Stop stopFrom40(float dt) {
  Rig r;
  settle(r, dt);
  r.launch(40 / 3.6f);
  r.step(dt);
  Vec3 start = r.position();
  r.car().BreakInput = true;
  float stoppedAt = -1, furthest = 0;
  for (int i = 0; i < static_cast<int>(8 / dt); ++i) {
    r.step(dt);
    float z = r.position().z - start.z;
    furthest = std::max(furthest, z);
    if (stoppedAt < 0 && std::fabs(r.forwardSpeed()) < 0.01f) stoppedAt = z;
  }
  return {stoppedAt, furthest - (r.position().z - start.z)};
}

float secondsTo20(float dt) {
  Rig r;
  settle(r, dt);
  r.car().RaceInput = 1;
  for (int i = 1; i < static_cast<int>(10 / dt); ++i) {
    r.step(dt);
    if (kmh(r.forwardSpeed()) >= 20) return i * dt;
  }
  return 99;
}

// Radius of the rear axle's path at full lock (right, or left with steer -1), holding about 5 km/h.
float turningRadius(float dt, float direction, float steer = 1) {
  Rig r;
  settle(r, dt);
  r.car().SteerAngle = 200 * steer;
  auto rearAxle = [&] {
    return (r.parts.wArka_sol->transform().position() + r.parts.wArka_sag->transform().position()) * 0.5f;
  };
  auto drive = [&](int n) {
    for (int i = 0; i < n; ++i) {
      r.car().RaceInput = std::fabs(kmh(r.forwardSpeed())) < 5 ? direction : 0;
      r.step(dt);
    }
  };
  drive(static_cast<int>(6 / dt));
  // Sample a little over one lap; the circle's centre is the mean of the samples of a whole lap.
  std::vector<Vec3> pts;
  for (int i = 0; i < static_cast<int>(20 / dt); ++i) {
    drive(1);
    pts.push_back(rearAxle());
  }
  // Centre from the extreme points, radius as their mean distance.
  float minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
  for (auto& p : pts) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  Vec3 c{(minX + maxX) / 2, 0, (minZ + maxZ) / 2};
  float sum = 0;
  for (auto& p : pts) sum += std::hypot(p.x - c.x, p.z - c.z);
  return sum / pts.size();
}

// Started, in gear, no pedal and no brake on flat ground: nothing pushes the car, so it stays.
float coastingDrift(float seconds) {
  Rig r;
  settle(r);
  Vec3 start = r.position();
  r.steps(static_cast<int>(seconds / 0.02f));
  Vec3 d = r.position() - start;
  return std::hypot(d.x, d.z);
}

float parkedDrift(float slopeDeg, float seconds) {
  RigOptions o;
  o.slopeDeg = slopeDeg;
  Rig r(o);  // never started: the car holds its 30 N m brakes
  r.steps(100);
  Vec3 start = r.position();
  r.steps(static_cast<int>(seconds / 0.02f));
  Vec3 d = r.position() - start;
  return std::hypot(d.x, d.z);
}

float capHold(float direction, float& low, float& high) {
  Rig r;
  settle(r);
  r.car().RaceInput = direction;
  r.steps(static_cast<int>(15 / 0.02f));
  low = 1e9f, high = -1e9f;
  for (int i = 0; i < static_cast<int>(5 / 0.02f); ++i) {
    r.step();
    float v = std::fabs(kmh(r.forwardSpeed()));
    low = std::min(low, v), high = std::max(high, v);
  }
  return high;
}

// Worst ratio of wheel rpm to ground speed / (2 pi r) * 60 over two seconds of coasting.
float worstRpmError() {
  Rig r;
  settle(r);
  r.launch(25 / 3.6f);
  r.steps(50);
  float worst = 0;
  for (int i = 0; i < 100; ++i) {
    r.step();
    float expected = r.forwardSpeed() / (2 * engine::kPi * content::car_geometry::kWheelRadius) * 60.0f;
    for (auto* w : {r.parts.wOn_sol, r.parts.wOn_sag, r.parts.wArka_sol, r.parts.wArka_sag})
      worst = std::max(worst, std::fabs(w->rpm() / expected - 1));
  }
  return worst;
}

struct FeelCase {
  const char* name;
  std::function<float()> measure;
  float low, high;
};

class CarFeel : public ::testing::TestWithParam<FeelCase> {};

TEST_P(CarFeel, WithinRange) {
  const FeelCase& fc = GetParam();
  float v = fc.measure();
  RecordProperty("measured", std::to_string(v));
  std::printf("  %s: %.5f (range %.5f .. %.5f)\n", fc.name, v, fc.low, fc.high);
  EXPECT_GE(v, fc.low);
  EXPECT_LE(v, fc.high);
}

float relative(float a, float b) { return std::fabs(a / b - 1); }

INSTANTIATE_TEST_SUITE_P(
    Vehicle, CarFeel,
    ::testing::Values(
        FeelCase{"StopFrom40WithTheBrake_m", [] { return stopFrom40(0.02f).distance; }, 8, 12},
        FeelCase{"RollBackAfterStopping_m", [] { return stopFrom40(0.02f).rollBack; }, 0, 0.001f},
        FeelCase{"ZeroTo20_s", [] { return secondsTo20(0.02f); }, 1.5f, 2.5f},
        FeelCase{"CapForward_kmh",
                 [] {
                   float lo, hi;
                   capHold(1, lo, hi);
                   return hi;
                 },
                 39, 41},
        FeelCase{"CapForwardLowest_kmh",
                 [] {
                   float lo, hi;
                   capHold(1, lo, hi);
                   return lo;
                 },
                 39, 41},
        FeelCase{"CapReverse_kmh",
                 [] {
                   float lo, hi;
                   capHold(-1, lo, hi);
                   return hi;
                 },
                 39, 41},
        // Both front wheels turn 40° (no Ackermann), so they cannot both roll on one circle: at
        // wheelbase / tan(40°) the inner wheel would slip 7.9° and the outer 6.0° the other way, and
        // the inner one's sideways force has the longer lever about the rear axle (2.47 m against
        // 1.51 m), so the tyres turn the car out until their moments balance (forward: outer 304 N,
        // inner 150 N, the centre 7 cm behind the rear axle). Measured 1.126 forward and 1.095 in
        // reverse; a quasi-static solve of this car with linear tyres gives 1.125 and 1.098, and
        // still 1.10 at zero speed with equal loads and no drag: the width is the parallel steer's.
        FeelCase{"FullLockForwardOverGeometric", [] { return turningRadius(0.02f, 1) / kGeometricCircle; }, 1.0f,
                 1.15f},
        FeelCase{"FullLockReverseOverGeometric", [] { return turningRadius(0.02f, -1) / kGeometricCircle; }, 1.0f,
                 1.15f},
        // The car is symmetric, so full lock left and right draw the same circle.
        FeelCase{"FullLockLeftRightForwardChange",
                 [] { return relative(turningRadius(0.02f, 1, -1), turningRadius(0.02f, 1)); }, 0, 0.002f},
        FeelCase{"FullLockLeftRightReverseChange",
                 [] { return relative(turningRadius(0.02f, -1, -1), turningRadius(0.02f, -1)); }, 0, 0.002f},
        FeelCase{"ParkedFlat60s_m", [] { return parkedDrift(0, 60); }, 0, 0.001f},
        FeelCase{"ParkedSlope5deg30s_m", [] { return parkedDrift(5, 30); }, 0, 0.005f},
        FeelCase{"UnbrakedAtRestFlat20s_m", [] { return coastingDrift(20); }, 0, 0.01f},
        FeelCase{"FreeRollingRpmError", [] { return worstRpmError(); }, 0, 0.01f},
        FeelCase{"HalfStepStopChange", [] { return relative(stopFrom40(0.01f).distance, stopFrom40(0.02f).distance); },
                 0, 0.05f},
        FeelCase{"HalfStepCircleChange", [] { return relative(turningRadius(0.01f, 1), turningRadius(0.02f, 1)); }, 0,
                 0.01f}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

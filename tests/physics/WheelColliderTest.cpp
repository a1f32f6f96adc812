// The wheel collider on its own: suspension, spin, brake and the tyre curve.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;
using physics_test::World;

namespace {

// A 40 kg cart on four wheels, its root at height y.
void buildCart(Scene& s, float y) {
  // The box is 1 high and centred at -0.5, so its top face is y = 0 and the heights in these tests
  // count from there.
  physics_test::staticBox(s, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto& cart = s.create("Cart");
  cart.transform().setLocalPosition({0, y, 0});
  cart.add<RigidBody>().setMass(40);
  auto& shell = cart.createChild("Shell");
  auto& box = shell.add<BoxCollider>();
  box.size = {1.2f, 0.3f, 1.6f};
  // The underside of the shell is 0.45 above the root. On settled wheels the root sits about 0.05
  // below y = 0, so the shell stays clear of the ground and the wheels carry the whole weight,
  // which the load sum below relies on.
  box.center = {0, 0.6f, 0};
  int i = 0;
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.6f, 0.6f}) {
      auto& w = cart.createChild("Wheel" + std::to_string(i++));
      w.transform().setLocalPosition({x, 0.35f, z});
      auto& wc = w.add<WheelCollider>();
      wc.radius = 0.25f;
      wc.suspensionDistance = 0.2f;
      wc.suspensionSpring = {2000, 150, 0.5f};
    }
}

WheelCollider& wheel(World& w, int i) { return *w.obj(("Wheel" + std::to_string(i)).c_str()).get<WheelCollider>(); }

TEST(WheelCollider, HangsAtFullExtensionInTheAirAndCarriesTheLoadOnTheGround) {
  World w([](Scene& s) { buildCart(s, 5.0f); });
  w.step(2);
  WheelCollider& wc = wheel(w, 0);
  EXPECT_FALSE(wc.isGrounded());
  EXPECT_FLOAT_EQ(wc.extension(), 0.2f);
  Vec3 pos;
  Quat rot;
  wc.GetWorldPose(pos, rot);
  Vec3 top = wc.transform().transformPoint(wc.center);
  EXPECT_NEAR(top.y - pos.y, 0.2f, 1e-4f);

  World g([](Scene& s) { buildCart(s, 0.0f); });
  g.step(250);  // settles
  float load = 0;
  for (int i = 0; i < 4; ++i) {
    WheelHit hit;
    ASSERT_TRUE(wheel(g, i).GetGroundHit(hit));
    load += hit.force;
  }
  // Settled, the four contact forces add up to the weight, 40 * 9.81 = 392.4 N. The 2% tolerance
  // allows about 7.8 N of leftover movement.
  EXPECT_NEAR(load, 40 * 9.81f, 40 * 9.81f * 0.02f);
  // Spring at rest: compressed past the target by a quarter of the weight over the stiffness.
  float expected = 0.2f * 0.5f - 40 * 9.81f / 4 / 2000.0f;
  // The target is half the 0.2 travel, 0.1, and 98.1 N on a stiffness of 2000 takes off another
  // 0.049, which leaves about 0.051.
  EXPECT_NEAR(wheel(g, 0).extension(), expected, 0.005f);
  wheel(g, 0).GetWorldPose(pos, rot);
  EXPECT_NEAR(pos.y, 0.25f, 0.005f);  // the wheel's centre one radius above the ground
}

struct SpinCase {
  const char* name;
  float startRpm, motor, brake;
  float expectAfterOneStep;  // rpm, wheel in the air without damping
};

class WheelSpin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(WheelSpin, MotorSpinsBrakeStopsButNeverReverses) {
  const SpinCase sc = GetParam();
  World w([](Scene& s) { buildCart(s, 5.0f); });
  // With gravity the cart would fall its 5 m in about 50 steps, and ground contact would disturb
  // the spin during the 100 steps below.
  w.get<RigidBody>("Cart").setUseGravity(false);
  w.step(1);
  WheelCollider& wc = wheel(w, 0);
  wc.wheelDampingRate = 0;
  wc.setRpm(sc.startRpm);
  wc.motorTorque = sc.motor;
  wc.brakeTorque = sc.brake;
  w.step(1);
  EXPECT_NEAR(wc.rpm(), sc.expectAfterOneStep, 0.05f);
  float before = wc.rpm();
  w.step(100);
  // A brake of 10 takes about 12.2 rpm per step, so 300 rpm is gone after 25 steps, well within
  // the 100. The comparison is exact because a held wheel must rest at zero, not jitter around it.
  if (sc.brake > std::fabs(sc.motor)) {
    EXPECT_EQ(wc.rpm(), 0.0f) << "held, not reversed";
  } else if (sc.brake == 0) {
    EXPECT_GT(std::fabs(wc.rpm()), std::fabs(before));
  }
}

// I = 0.5 m r^2 = 0.5 * 5 * 0.0625 = 0.15625; one step of torque T changes rpm by T * 0.02 / I * 60 / 2pi.
constexpr float kRpmPerNm = 0.02f / 0.15625f * 60.0f / (2 * 3.14159265f);
// In the last case a brake of 500 could change the speed by about 611 rpm in one step while the
// wheel turns at 5, so the result has to be clamped at zero.
INSTANTIATE_TEST_SUITE_P(Physics, WheelSpin,
                         ::testing::Values(SpinCase{"MotorFromRest", 0, 10, 0, 10 * kRpmPerNm},
                                           SpinCase{"ReverseMotor", 0, -10, 0, -10 * kRpmPerNm},
                                           SpinCase{"BrakeSlowsForward", 300, 0, 10, 300 - 10 * kRpmPerNm},
                                           SpinCase{"BrakeSlowsBackward", -300, 0, 10, -300 + 10 * kRpmPerNm},
                                           SpinCase{"BrakeStopsWithoutReversing", 5, 0, 500, 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(WheelFrictionCurve, RisesToTheExtremumAndFallsToTheAsymptote) {
  // Slip and value of the peak, slip and value of the asymptote, then a stiffness that scales the
  // result. Slip 0.3 lies midway between 0.1 and 0.5, so it gives (1.0 + 0.6) / 2 * 2 = 1.6.
  WheelFrictionCurve c{0.1f, 1.0f, 0.5f, 0.6f, 2.0f};
  struct {
    float slip, value;
  } table[] = {{0, 0}, {0.05f, 1.0f}, {0.1f, 2.0f}, {0.3f, 1.6f}, {0.5f, 1.2f}, {3.0f, 1.2f}};
  for (auto& row : table) EXPECT_NEAR(c.evaluate(row.slip), row.value, 1e-5f) << "slip " << row.slip;
  EXPECT_FLOAT_EQ(c.peak(), 2.0f);
}

}  // namespace

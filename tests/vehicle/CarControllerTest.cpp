// The car controller's drive step, state by state, read straight off its wheel colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CarTestKit.h"

using car_test::Rig;
using car_test::RigOptions;
using engine::Vec3;
using engine::WheelCollider;

namespace {

RigOptions sixWheels() {
  RigOptions o;
  o.spec = content::sixWheelCarSpec();
  return o;
}

struct Torques {
  float mainMotor, mainBrake, extraMotor, extraBrake;
  bool far;
};

Torques read(Rig& r) {
  auto* p = &r.parts;
  // Every main wheel must agree; the extra axle is read on its own.
  for (WheelCollider* w : {p->wOn_sag, p->wArka_sol, p->wArka_sag}) {
    EXPECT_EQ(w->motorTorque, p->wOn_sol->motorTorque);
    EXPECT_EQ(w->brakeTorque, p->wOn_sol->brakeTorque);
  }
  EXPECT_EQ(p->wArka_sol_extra->motorTorque, p->wArka_sag_extra->motorTorque);
  EXPECT_EQ(p->wArka_sol_extra->brakeTorque, p->wArka_sag_extra->brakeTorque);
  return {p->wOn_sol->motorTorque, p->wOn_sol->brakeTorque, p->wArka_sag_extra->motorTorque,
          p->wArka_sag_extra->brakeTorque, r.car().far->activeSelf()};
}

struct StateCase {
  const char* name;
  std::function<void(Rig&)> arrange;  // after start-up (or not), before the drive step
  Torques expect;
};

class DriveStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(DriveStates, TorqueAndBrakeOnEveryAxle) {
  Rig r(sixWheels());
  const float M = r.car().MaxEngineSpeed;
  GetParam().arrange(r);
  r.car().fixedUpdate();
  Torques t = read(r);
  Torques e = GetParam().expect;
  if (e.mainMotor == 999) e.mainMotor = M;
  if (e.extraMotor == 999) e.extraMotor = M;
  if (e.mainMotor == -999) e.mainMotor = -M;
  if (e.extraMotor == -999) e.extraMotor = -M;
  EXPECT_EQ(t.mainMotor, e.mainMotor);
  EXPECT_EQ(t.mainBrake, e.mainBrake);
  EXPECT_EQ(t.extraMotor, e.extraMotor);
  EXPECT_EQ(t.extraBrake, e.extraBrake);
  EXPECT_EQ(t.far, e.far);
}

// 999 stands for MaxEngineSpeed. Wheels start with 0 torques; "untouched" stays 0.
INSTANTIATE_TEST_SUITE_P(
    Vehicle, DriveStates,
    ::testing::Values(StateCase{"NotStartedHoldsThirty", [](Rig& r) { r.car().RaceInput = 1; }, {0, 30, 0, 30, true}},
                      StateCase{"DrivingForward",
                                [](Rig& r) {
                                  r.startCar();
                                  r.car().RaceInput = 1;
                                },
                                {999, 0, 999, 0, false}},
                      StateCase{"DrivingReverse",
                                [](Rig& r) {
                                  r.startCar();
                                  r.car().RaceInput = -1;
                                },
                                {-999, 0, -999, 0, false}},
                      StateCase{"BrakingLeavesTheThirdAxleFree",
                                [](Rig& r) {
                                  r.startCar();
                                  r.car().RaceInput = 1;
                                  r.car().BreakInput = true;
                                },
                                {0, 60, 0, 0, true}},
                      StateCase{"FinishedHoldsTwenty",
                                [](Rig& r) {
                                  r.startCar();
                                  r.car().RaceInput = 1;
                                  r.car().onfinish();
                                },
                                {0, 20, 0, 20, true}},
                      // The finish is looked at before the start: a car told the level is over before it
                      // started holds 20, not 30.
                      StateCase{"FinishedBeforeStartHoldsTwenty",
                                [](Rig& r) {
                                  r.car().RaceInput = 1;
                                  r.car().far->setActive(false);
                                  r.car().onfinish();
                                },
                                {0, 20, 0, 20, true}},
                      StateCase{"HardBreakOnlyMainWheels",
                                [](Rig& r) {
                                  r.startCar();
                                  r.car().RaceInput = 1;
                                  r.car().fixedUpdate();
                                  r.car().Invoke("HardBreak", 0);
                                  r.engine.tick(1);  // the delayed call runs; no physics step in 1 ns
                                  EXPECT_EQ(r.parts.wOn_sol->brakeTorque, 70);
                                  EXPECT_EQ(r.parts.wArka_sag_extra->brakeTorque, 0);
                                  EXPECT_EQ(r.parts.wArka_sag_extra->motorTorque, r.car().MaxEngineSpeed);
                                  r.car().BreakInput = true;  // the next step sets its own brakes again
                                },
                                {0, 60, 0, 0, true}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The far light in the not-started case keeps whatever it had: the factory builds it active and
// start-up has not run to switch it off.

// Before the start and after the finish the step only holds the brakes: the steering, the speed
// reading, the engine sound and the wheel meshes are left as they were.
TEST(DriveStates, HoldingStatesNeitherSteerNorReadTheSpeedNorPoseTheMeshes) {
  for (bool finished : {false, true}) {
    RigOptions o;
    o.height = 1.0f;  // in the air, where a posed mesh would drop to full extension
    Rig r(o);
    if (finished) {
      r.startCar();
      r.car().onfinish();
    }
    auto* p = &r.parts;
    p->wOn_sol->setRpm(500);
    p->wArka_sag->setRpm(500);
    r.car().SteerAngle = 100;
    const Vec3 meshAt = r.car().on_sol->transform().position();
    const engine::Quat rearTurn = r.car().arka_sol->transform().localRotation();
    const int plays = p->motor->playCount();
    r.car().fixedUpdate();
    EXPECT_EQ(p->wOn_sol->steerAngle, 0.0f) << "finished " << finished;
    EXPECT_EQ(p->wOn_sag->steerAngle, 0.0f) << "finished " << finished;
    EXPECT_EQ(r.car().currentSpeed(), 0.0f) << "finished " << finished;
    EXPECT_EQ(p->motor->playCount(), plays) << "finished " << finished;
    EXPECT_EQ(r.car().rotationValueFL(), 0.0f) << "finished " << finished;
    EXPECT_EQ(r.car().on_sol->transform().position(), meshAt) << "finished " << finished;
    EXPECT_EQ(r.car().arka_sol->transform().localRotation(), rearTurn) << "finished " << finished;
  }
}

TEST(DriveStates, ReleasingTheBrakeGivesTheThirdAxleDriveAgain) {
  Rig r(sixWheels());
  r.startCar();
  r.car().RaceInput = 1;
  r.car().BreakInput = true;
  r.car().fixedUpdate();
  r.car().BreakInput = false;
  r.car().fixedUpdate();
  EXPECT_EQ(r.parts.wArka_sag_extra->motorTorque, r.car().MaxEngineSpeed);
  EXPECT_EQ(r.parts.wArka_sag_extra->brakeTorque, 0);
}

// The rpm of the front-left wheel that makes the speed read exactly `kmh` with r = 0.30.
float rpmFor(Rig& r, float kmh) {
  WheelCollider* w = r.parts.wOn_sol;
  float n = kmh * 1000 / 60 / (0.3f * 6.2831855f);
  for (int i = 0; i < 2000; ++i) {
    w->setRpm(n);
    float v = std::fabs(r.parts.wOn_sag->radius * 6.2831855f * w->rpm() * 60.0f / 1000.0f);
    if (v == kmh) return n;
    n = std::nextafter(n, v < kmh ? 1e9f : -1e9f);
  }
  ADD_FAILURE() << "no rpm reads exactly " << kmh;
  return n;
}

struct CapCase {
  const char* name;
  float kmh;   // speed the wheel reads
  float race;  // accelerator
  bool driven;
};

class SpeedCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(SpeedCap, DriveOnlyUpToTheLimit) {
  const CapCase cc = GetParam();
  Rig r;
  r.startCar();
  float n = rpmFor(r, std::fabs(cc.kmh));
  r.parts.wOn_sol->setRpm(cc.kmh < 0 ? -n : n);
  r.car().RaceInput = cc.race;
  r.car().fixedUpdate();
  EXPECT_FLOAT_EQ(r.car().currentSpeed(), std::fabs(cc.kmh));
  EXPECT_EQ(r.parts.wArka_sag->motorTorque, cc.driven ? r.car().MaxEngineSpeed * cc.race : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, SpeedCap,
                         ::testing::Values(CapCase{"Exactly40", 40, 1, true}, CapCase{"Above40", 40.01f, 1, false},
                                           CapCase{"Reverse40", -40, -1, true},
                                           CapCase{"ReverseAbove40", -40.01f, -1, false},
                                           CapCase{"FastWithNoAccelerator", 45, 0, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Speed, MixesTheFrontRightRadiusWithTheFrontLeftRpm) {
  Rig r;
  r.startCar();
  // A locked front-left wheel reads 0 km/h whatever the others do: silent engine, no cap.
  r.parts.wOn_sol->setRpm(0);
  r.parts.wOn_sag->setRpm(1000);
  r.parts.wArka_sag->setRpm(1000);
  r.car().RaceInput = 1;
  r.car().fixedUpdate();
  EXPECT_EQ(r.car().currentSpeed(), 0.0f);
  EXPECT_EQ(r.parts.motor->volume, 0.0f);
  EXPECT_EQ(r.parts.wOn_sol->motorTorque, r.car().MaxEngineSpeed);
  // The radius comes from the front-right collider.
  r.parts.wOn_sag->radius = 0.5f;
  r.parts.wOn_sol->setRpm(100);
  r.car().fixedUpdate();
  EXPECT_NEAR(r.car().currentSpeed(), 0.5f * 6.2831855f * 100 * 60 / 1000, 1e-3f);
}

TEST(Sound, VolumeIsOneAfterStartUpThenFollowsTheSpeed) {
  Rig r;
  r.startCar();
  EXPECT_EQ(r.parts.motor->volume, 1.0f);
  EXPECT_FALSE(r.parts.motor->isPlaying());
  r.engine.tick(16'666'667);  // the first physics step: standing still
  EXPECT_EQ(r.parts.motor->volume, 0.0f);
  EXPECT_TRUE(r.parts.motor->isPlaying());
  EXPECT_TRUE(r.parts.idealsound->isPlaying());
  // Volume 0.03 per km/h up to 1; pitch speed / 15 x pitch within pitchMin..pitchMax.
  r.car().pitch = 1.2f;
  r.car().pitchMin = 0.7f;
  r.car().pitchMax = 2.2f;
  struct {
    float kmh, volume, pitch;
  } cases[] = {{0, 0, 0.7f}, {10, 0.3f, 0.8f}, {20, 0.6f, 1.6f}, {40, 1, 2.2f}};
  for (const auto& k : cases) {
    r.parts.wOn_sol->setRpm(k.kmh == 0 ? 0 : rpmFor(r, k.kmh));
    r.car().fixedUpdate();
    EXPECT_NEAR(r.parts.motor->volume, k.volume, 1e-5f) << k.kmh << " km/h";
    EXPECT_NEAR(r.parts.motor->pitch, k.pitch, 1e-5f) << k.kmh << " km/h";
  }
}

TEST(Sound, IdleRestartsOnlyWithTheEngineSound) {
  Rig r;
  r.startCar();
  r.car().fixedUpdate();
  auto* motor = r.parts.motor;
  auto* idle = r.parts.idealsound;
  ASSERT_EQ(motor->playCount(), 1);
  ASSERT_EQ(idle->playCount(), 1);
  idle->stop();  // a pause stops the idle sound
  r.car().fixedUpdate();
  EXPECT_FALSE(idle->isPlaying()) << "the engine sound still plays, so the idle stays stopped";
  motor->stop();
  r.car().fixedUpdate();
  EXPECT_TRUE(motor->isPlaying());
  EXPECT_TRUE(idle->isPlaying());
  EXPECT_EQ(motor->playCount(), 2);
  EXPECT_EQ(idle->playCount(), 2);
}

TEST(Sound, FinishedEngineFadesOut) {
  Rig r;
  r.startCar();
  r.car().onfinish();
  r.car().fixedUpdate();
  EXPECT_NEAR(r.parts.motor->volume, 0.9f, 1e-6f);  // lerp(1, 0, 0.02 * 5)
  EXPECT_TRUE(r.car().isGameOver());
}

TEST(TimeScale, ZeroIsUndoneOnTheNextFrame) {
  Rig r;
  r.startCar();
  r.engine.time().timeScale = 0;
  r.engine.tick(16'666'667);
  EXPECT_EQ(r.engine.time().timeScale, 1.0f);
  r.engine.time().timeScale = 2;
  r.engine.tick(16'666'667);
  EXPECT_EQ(r.engine.time().timeScale, 2.0f);  // only scales below 1 are undone
}

TEST(StartUp, LightsOffCentreOfMassSetAndSpeedLimitForty) {
  RigOptions o;
  o.spec.centerOfMass = {0, 0.3f, 0.5f};
  Rig r(o);
  r.car().speedLimit = 90;
  r.engine.time().timeScale = 2;  // start-up puts the game back to normal pace
  r.startCar();
  EXPECT_EQ(r.engine.time().timeScale, 1.0f);
  EXPECT_EQ(r.car().speedLimit, 40.0f);
  EXPECT_FALSE(r.car().far->activeSelf());
  EXPECT_FALSE(r.car().backlight->activeSelf());
  EXPECT_EQ(r.body().centerOfMass(), Vec3(0, 0.3f, 0.5f));
  EXPECT_TRUE(r.car().isStarted());
  EXPECT_TRUE(r.car().soundLive());
  EXPECT_EQ(r.car().GetInputLR(), 0.0f);
  r.car().SteerAngle = -200;
  r.car().RaceInput = -1;
  r.car().BreakInput = true;
  EXPECT_EQ(r.car().GetInputLR(), -40.0f);
  EXPECT_EQ(r.car().GetSpeed(), -1.0f);
  EXPECT_TRUE(r.car().GetBrake());
  r.car().fixedUpdate();
  EXPECT_EQ(r.parts.wOn_sol->steerAngle, -40.0f);
  EXPECT_EQ(r.parts.wOn_sag->steerAngle, -40.0f);
  EXPECT_EQ(r.parts.wArka_sol->steerAngle, 0.0f);
  // A restart re-activates the car; start-up does not run again.
  r.car().speedLimit = 90;
  r.car().backlight->setActive(true);
  r.parts.root->setActive(false);
  r.parts.root->setActive(true);
  r.engine.tick(16'666'667);
  EXPECT_EQ(r.car().speedLimit, 90.0f);
  EXPECT_TRUE(r.car().backlight->activeSelf());
}

// Braking blends the centre of mass toward breakOfMass; releasing blends back only while z > 0.2.
struct ComCase {
  const char* name;
  float normalZ, brakeZ;
  float finalZ;  // after braking long, then releasing long
};

class CentreOfMass : public ::testing::TestWithParam<ComCase> {};

TEST_P(CentreOfMass, BlendsWhileBrakingAndBackWhileAboveTheRule) {
  const ComCase cc = GetParam();
  RigOptions o;
  o.spec.centerOfMass = {0, 0.3f, cc.normalZ};
  o.spec.breakOfMass = {0, 0.3f, cc.brakeZ};
  Rig r(o);
  r.startCar();
  r.car().BreakInput = true;
  r.car().fixedUpdate();
  EXPECT_NEAR(r.body().centerOfMass().z, cc.normalZ + (cc.brakeZ - cc.normalZ) * 0.2f, 1e-5f);
  for (int i = 0; i < 100; ++i) r.car().fixedUpdate();
  EXPECT_NEAR(r.body().centerOfMass().z, cc.brakeZ, 1e-4f);
  r.car().BreakInput = false;
  for (int i = 0; i < 200; ++i) r.car().fixedUpdate();
  EXPECT_NEAR(r.body().centerOfMass().z, cc.finalZ, 2e-3f);
  // Re-activation re-applies the normal centre of mass.
  r.parts.root->setActive(false);
  r.parts.root->setActive(true);
  EXPECT_EQ(r.body().centerOfMass().z, cc.normalZ);
}

// 0.6 toward 0: 0.48, 0.384, 0.3072, 0.24576, 0.196608 — and there it stops.
INSTANTIATE_TEST_SUITE_P(Vehicle, CentreOfMass,
                         ::testing::Values(ComCase{"ReturnsAboveTheRule", 0.3f, 0.6f, 0.3f},
                                           ComCase{"StopsAtTheRule", 0.0f, 0.6f, 0.196608f},
                                           ComCase{"NeverBlendsBackFromLow", 0.0f, 0.1f, 0.1f}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Both routines repeat: WaitAndOnSound(1) sets the volume to 1 every second; WaitAndStartCar(0.5)
// starts a new one every half second, so from 1.5 s on the volume is set every half second.
TEST(Routines, RepeatUntilTheCarIsDeactivated) {
  struct Case {
    const char* name;
    bool startCar;
    std::vector<float> ones;  // seconds after the routine starts at which the volume is set to 1
  } cases[] = {{"WaitAndOnSound", false, {1, 2, 3}}, {"WaitAndStartCar", true, {1.5f, 2, 2.5f, 3}}};
  for (const Case& k : cases) {
    Rig r;
    r.startCar();
    const float t0 = r.engine.time().time();
    r.car().StartCoroutine(k.startCar ? r.car().WaitAndStartCar(0.5f) : r.car().WaitAndOnSound(1));
    // A standing car's driving step puts the volume to 0 each physics step; the routines run after
    // it in the frame, so a volume of 1 at the end of a frame is a routine's doing.
    std::vector<float> seen;
    bool wasOne = false;
    for (int f = 0; f < 60 * 3.2; ++f) {
      r.engine.tick(16'666'667);
      bool one = r.parts.motor->volume == 1.0f;
      if (one && !wasOne) seen.push_back(r.engine.time().time() - t0);
      wasOne = one;
    }
    ASSERT_EQ(seen.size(), k.ones.size()) << k.name;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], k.ones[i], 0.05f) << k.name;
    EXPECT_TRUE(r.car().hasRoutines());
    r.parts.root->setActive(false);
    EXPECT_FALSE(r.car().hasRoutines()) << k.name << ": routines end with the car's activity";
  }
}

TEST(Lights, BrakeLightsFollowTheBrakeAndTheFinish) {
  Rig r;
  r.startCar();
  r.car().BreakInput = true;
  r.car().fixedUpdate();
  EXPECT_TRUE(r.car().far->activeSelf());
  r.car().BreakInput = false;
  r.car().fixedUpdate();
  EXPECT_FALSE(r.car().far->activeSelf());
  r.car().onfinish();
  r.car().fixedUpdate();
  EXPECT_TRUE(r.car().far->activeSelf());
}

}  // namespace

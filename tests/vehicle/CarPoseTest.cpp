// Wheel-mesh posing: spin and steer per layout, and the meshes placed on the suspension.
#include <gtest/gtest.h>

#include "CarTestKit.h"
#include "engine/render/Light.h"
#include "vehicle/Headlights.h"

using car_test::Rig;
using car_test::RigOptions;
using engine::Quat;
using engine::Vec3;
using vehicle::wheel_type;

namespace {

void expectRot(const Quat& a, const Quat& b, const char* what) { EXPECT_LT(Quat::angle(a, b), 0.05f) << what; }

struct LayoutCase {
  const char* name;
  wheel_type type;
  // Rear increment per step from the rear-right rpm (degrees), and the axis it turns about.
  float rearFactor;
  Vec3 rearAxis;
  bool turnsExtras;
  bool sixWheel = true;  // the car's third-axle flag; the extra meshes exist either way here
};

class MeshLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MeshLayouts, SpinAndSteer) {
  const LayoutCase lc = GetParam();
  RigOptions o;
  o.spec.wheelType = lc.type;
  o.spec.sixWheel = lc.sixWheel;
  Rig r(o);
  r.startCar();
  auto& c = r.car();
  auto* p = &r.parts;
  ASSERT_EQ(c._6Wheel, lc.sixWheel);
  // Rear-left spins fast but the rear meshes follow only the rear-right wheel.
  p->wArka_sag->setRpm(100);
  p->wArka_sol->setRpm(900);
  p->wOn_sol->setRpm(50);
  p->wOn_sag->setRpm(80);
  c.SteerAngle = 100;  // 20 degrees on the colliders
  Quat rearBefore = c.arka_sol->transform().localRotation();
  Quat rearRightBefore = c.arka_sag->transform().localRotation();
  Quat extraBefore = c.arka_sol_extra->transform().localRotation();
  Quat extraRightBefore = c.arka_sag_extra->transform().localRotation();
  Quat frontBefore = c.on_sol->transform().rotation();
  const float rr = p->wArka_sag->rpm(), fl = p->wOn_sol->rpm(), fr = p->wOn_sag->rpm();
  for (int step = 1; step <= 2; ++step) {
    float accFL = c.rotationValueFL(), accFR = c.rotationValueFR();
    c.fixedUpdate();
    if (lc.type == wheel_type::truck) {
      expectRot(c.arka_sol->transform().localRotation(), rearBefore, "truck rear untouched");
      expectRot(c.on_sol->transform().rotation(), frontBefore, "truck front untouched");
      EXPECT_EQ(c.rotationValueFL(), 0.0f);
      continue;
    }
    // Rear: turned relative to the last pose, step after step.
    float inc = rr * lc.rearFactor * 0.02f * step;
    expectRot(c.arka_sol->transform().localRotation(), rearBefore * Quat::euler(lc.rearAxis * inc), "rear");
    expectRot(c.arka_sag->transform().localRotation(), rearRightBefore * Quat::euler(lc.rearAxis * inc), "rear right");
    expectRot(c.arka_sol_extra->transform().localRotation(),
              lc.turnsExtras ? extraBefore * Quat::euler(lc.rearAxis * inc) : extraBefore, "extra left");
    expectRot(c.arka_sag_extra->transform().localRotation(),
              lc.turnsExtras ? extraRightBefore * Quat::euler(lc.rearAxis * inc) : extraRightBefore, "extra right");
    // Front: absolute, from the collider's rotation, its steer and the accumulator read before advancing.
    Quat rl = p->wOn_sol->transform().rotation(), rrq = p->wOn_sag->transform().rotation();
    Quat wantL = lc.type == wheel_type::vw ? rl * Quat::euler(0, 20 + 270, -accFL) : rl * Quat::euler(accFL, 20, 0);
    Quat wantR = lc.type == wheel_type::vw ? rrq * Quat::euler(0, 20 + 270, -accFR) : rrq * Quat::euler(accFR, 20, 0);
    expectRot(c.on_sol->transform().rotation(), wantL, "front left");
    expectRot(c.on_sag->transform().rotation(), wantR, "front right");
    EXPECT_NEAR(c.rotationValueFL(), accFL + fl * 6 * 0.02f, 1e-3f);
    EXPECT_NEAR(c.rotationValueFR(), accFR + fr * 6 * 0.02f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, MeshLayouts,
                         ::testing::Values(LayoutCase{"vw", wheel_type::vw, -6, {0, 0, 1}, false},
                                           LayoutCase{"hotroad", wheel_type::hotroad, 6, {1, 0, 0}, false},
                                           LayoutCase{"wheel6", wheel_type::wheel6, 6, {1, 0, 0}, true},
                                           // The layout turns the third-axle meshes whatever _6Wheel says.
                                           LayoutCase{
                                               "wheel6WithoutThirdAxle", wheel_type::wheel6, 6, {1, 0, 0}, true, false},
                                           LayoutCase{"truck", wheel_type::truck, 0, {1, 0, 0}, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct SuspensionCase {
  const char* name;
  float height;  // root above the ground
  wheel_type type;
  bool onGround;
  float slopeDeg = 0;  // car and ground tilted together: the ray runs along the car's own up
  Vec3 centre{};       // the colliders' local centre, converted by each collider's transform
};

class MeshSuspension : public ::testing::TestWithParam<SuspensionCase> {};

TEST_P(MeshSuspension, HangsInTheAirOrSitsOneRadiusAboveTheGround) {
  const SuspensionCase sc = GetParam();
  RigOptions o;
  o.height = sc.height;
  o.slopeDeg = sc.slopeDeg;
  o.spec.wheelType = sc.type;
  Rig r(o);
  auto* p = &r.parts;
  for (auto* w : {p->wOn_sol, p->wOn_sag, p->wArka_sol, p->wArka_sag}) w->center = sc.centre;
  r.startCar();
  r.car().fixedUpdate();
  struct {
    engine::WheelCollider* w;
    engine::GameObject* mesh;
  } wheels[] = {{p->wOn_sol, r.car().on_sol},
                {p->wOn_sag, r.car().on_sag},
                {p->wArka_sol, r.car().arka_sol},
                {p->wArka_sag, r.car().arka_sag}};
  // Compared in the car's own frame, where the ground (when tilted with the car) is y = -height.
  const engine::Transform& car = p->root->transform();
  for (auto& wm : wheels) {
    Vec3 top = car.inverseTransformPoint(wm.w->transform().transformPoint(wm.w->center));
    Vec3 at = car.inverseTransformPoint(wm.mesh->transform().position());
    if (sc.onGround) {
      EXPECT_NEAR(at.y, content::car_geometry::kWheelRadius, 1e-4f) << wm.mesh->name();
      ASSERT_NE(r.car().lastSuspensionHit().collider, nullptr);
    } else {
      EXPECT_NEAR(top.y - at.y, wm.w->suspensionDistance, 1e-4f) << wm.mesh->name();
      EXPECT_EQ(r.car().lastSuspensionHit().collider, nullptr);
    }
    EXPECT_NEAR(at.x, top.x, 1e-4f);
    EXPECT_NEAR(at.z, top.z, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Vehicle, MeshSuspension,
    ::testing::Values(SuspensionCase{"InTheAir", 3.0f, wheel_type::hotroad, false},
                      SuspensionCase{"InTheAirOffsetCentre", 3.0f, wheel_type::hotroad, false, 0, {0.05f, 0.1f, 0.08f}},
                      SuspensionCase{"OnTheGround", 0.0f, wheel_type::hotroad, true},
                      SuspensionCase{"OnTheGroundOffsetCentre", 0.0f, wheel_type::vw, true, 0, {0.05f, 0.1f, 0.08f}},
                      SuspensionCase{"OnASlope", 0.0f, wheel_type::hotroad, true, 12},
                      SuspensionCase{"InTheAirOnASlope", 3.0f, wheel_type::hotroad, false, 12},
                      SuspensionCase{"TruckStillFollowsTheGround", 0.0f, wheel_type::truck, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

// The headlamp beams follow the level's light: off in daylight (and snow), on at night and in
// the rain, pointing ahead of the car and a little down; switching back to day turns them off.
TEST(Headlights, ShineAheadOnlyWhileTheSceneIsDark) {
  car_test::Rig r;
  auto* lamps = r.parts.root->get<vehicle::Headlights>();
  ASSERT_NE(lamps, nullptr);
  ASSERT_EQ(lamps->beams.size(), 2u);
  struct Case {
    uint8_t ambient;
    bool on;
  } cases[] = {{255, false}, {96, true}, {195, true}, {255, false}};
  for (const Case& c : cases) {
    r.engine.activeScene()->ambientLight = engine::Color::fromBytes(c.ambient, c.ambient, c.ambient, 1);
    r.engine.tick(16'666'667);
    EXPECT_EQ(lamps->on(), c.on) << "ambient " << int(c.ambient);
    for (engine::Light* beam : lamps->beams) {
      EXPECT_EQ(beam->isActiveAndEnabled(), c.on) << "ambient " << int(c.ambient);
      engine::Vec3 d = beam->direction();
      EXPECT_GT(engine::Vec3::dot(d, r.parts.root->transform().forward()), 0.95f);
      EXPECT_LT(d.y, -0.05f) << "dipped toward the road";
    }
  }
}

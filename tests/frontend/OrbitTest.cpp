// The garage orbit camera, its drag surface and the pinch measurement.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "frontend/PinchZoom.h"
#include "frontend/UI_Drag.h"
#include "frontend/garageOrbit.h"
#include "level/FrontendLinks.h"

namespace {

using engine::PointerEvent;
using engine::Vec2;
using frontend::garageOrbit;
using frontend::PinchZoom;

constexpr int64_t kFrame = 16'666'667;

// A camera under a pivot, with a physics world and, when asked, a wall on the left half of the view.
struct Rig {
  enum class Wall { None, Panel, Obstacle };
  engine::Engine e;
  garageOrbit* orbit = nullptr;
  PinchZoom* pinch = nullptr;
  engine::GameObject* pivot = nullptr;

  explicit Rig(bool withTarget = true, Wall wall = Wall::None, float storedDistance = -1) {
    e.setPrefs(std::make_unique<engine::MemoryPrefs>());
    if (storedDistance >= 0) e.prefs().setFloat("distance", storedDistance);
    e.addSystem(std::make_unique<engine::PhysicsWorld>());
    e.registerScene(1, "t", [&](engine::Scene& s) {
      pivot = &s.create("OrbitPivot");
      engine::GameObject& c = pivot->createChild("Camreset");
      auto* cam = &c.add<engine::Camera>();
      pinch = &c.add<PinchZoom>();
      pinch->nGuiCam = cam;
      orbit = &c.add<garageOrbit>();
      orbit->nGuiCam = cam;
      orbit->touchZoom = pinch;
      if (withTarget) orbit->target = &pivot->transform();
      if (wall != Wall::None) {
        // 5 m in front of the camera at rest (the pivot's origin, looking along +Z).
        engine::GameObject& w = s.create("Wall");
        if (wall == Wall::Panel) w.setTag("tpanel");
        w.transform().setLocalPosition({-10.0f, 0.0f, 5.0f});
        w.add<engine::BoxCollider>().size = {20.0f, 40.0f, 0.5f};
      }
    });
    e.loadSceneNow(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.tick(kFrame);
  }
  void push(PointerEvent::Type t, int id, Vec2 at) { e.input().push(t, id, at); }
};

PointerEvent drag(float dx, float dy) {
  PointerEvent ev;
  ev.type = PointerEvent::Type::Move;
  ev.delta = {dx, dy};
  return ev;
}

struct OrbitTest : ::testing::Test {
  void SetUp() override { level::MenuOrbitFlag::Orbit = false; }
  void TearDown() override { level::MenuOrbitFlag::Orbit = false; }
};

TEST_F(OrbitTest, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, want;
  };
  const Case cases[] = {
      {10, -20, 80, 10},    {-30, -20, 80, -20},     {100, -20, 80, 80},    {-370, -360, 360, -10},
      {370, -360, 360, 10}, {-725, -360, 360, -360}, {725, -360, 360, 360}, {400, -20, 80, 40},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(garageOrbit::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

TEST_F(OrbitTest, PitchStaysWithinItsLimitsWhateverTheDrag) {
  Rig r;
  const float drags[] = {-500.0f, 500.0f, -40.0f, 40.0f};
  for (float dy : drags) {
    for (int i = 0; i < 60; ++i) {
      r.orbit->OnDrag(drag(3.0f, dy));
      r.frames(1);
      ASSERT_GE(r.orbit->pitch(), -20.0f);
      ASSERT_LE(r.orbit->pitch(), 80.0f);
    }
  }
  // Dragging up lowers the pitch to its floor, dragging down raises it to its ceiling.
  r.orbit->OnDrag(drag(0, 1000));
  r.frames(1);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), -20.0f);
  r.orbit->OnDrag(drag(0, -1000));
  r.frames(1);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), 80.0f);
}

TEST_F(OrbitTest, DragReplacesTheVelocitiesAndTurnsTheYawUp) {
  Rig r;
  r.frames(1);
  r.orbit->OnDrag(drag(10, 0));
  r.orbit->OnDrag(drag(10, 0));
  r.orbit->OnDrag(drag(5, 2));
  EXPECT_FLOAT_EQ(r.orbit->yawVelocity(), 120.0f * 5 * 0.02f);
  EXPECT_FLOAT_EQ(r.orbit->pitchVelocity(), 120.0f * 2 * 0.02f);
  r.frames(1);
  EXPECT_FLOAT_EQ(r.orbit->yaw(), 12.0f);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), -4.8f);
  // The camera sits behind the pivot along its own view: yaw 12 swings it to the left, pitch
  // -4.8 lowers it, and it looks back at the pivot.
  const float d = r.orbit->distance, yaw = 12.0f * engine::kPi / 180, pitch = -4.8f * engine::kPi / 180;
  const engine::Vec3 want{-d * std::cos(pitch) * std::sin(yaw), d * std::sin(pitch),
                          -d * std::cos(pitch) * std::cos(yaw)};
  const engine::Vec3 at = r.orbit->transform().localPosition();
  EXPECT_NEAR(at.x, want.x, 1e-4f);
  EXPECT_NEAR(at.y, want.y, 1e-4f);
  EXPECT_NEAR(at.z, want.z, 1e-4f);
  const engine::Vec3 looks = r.orbit->transform().localRotation() * engine::Vec3::forward();
  EXPECT_NEAR((looks * d + at).magnitude(), 0.0f, 1e-4f);
}

TEST_F(OrbitTest, TheDragSurfaceForwardsDragsToItsCamera) {
  Rig r;
  frontend::UI_Drag surface;
  surface.Cam = r.orbit;
  surface.onDrag(drag(4, -1));
  EXPECT_FLOAT_EQ(r.orbit->yawVelocity(), 120.0f * 4 * 0.02f);
  EXPECT_FLOAT_EQ(r.orbit->pitchVelocity(), -120.0f * 0.02f);
}

TEST_F(OrbitTest, ZoomStartsAtThirteenAndEasesAtFivePerSecond) {
  Rig r;
  r.frames(1);  // starts, then its first late update
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), 13.0f);
  float dt = 1.0f / 60.0f;
  float d = 13.0f * dt * 5.0f;
  EXPECT_NEAR(r.orbit->distance, d, 1e-4f);
  r.frames(1);
  d += (13.0f - d) * dt * 5.0f;
  EXPECT_NEAR(r.orbit->distance, d, 1e-4f);
  r.frames(600);
  EXPECT_NEAR(r.orbit->distance, 13.0f, 1e-3f);
  // The camera sits at that distance from the pivot.
  EXPECT_NEAR(r.orbit->transform().localPosition().magnitude(), r.orbit->distance, 1e-3f);
}

TEST_F(OrbitTest, AStoredDistanceIsTheStartingZoom) {
  Rig r(true, Rig::Wall::None, 4.0f);
  r.frames(1);
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), 4.0f);
}

TEST_F(OrbitTest, PinchMovesTheZoomTargetWithinItsLimits) {
  Rig r;
  r.frames(1);
  struct Case {
    float pinchPx;  // positive: fingers toward each other
    int frames;
    float want;
  };
  // From 13: each pixel of pinch is 0.05 units nearer; the limits are 0.5 and 15.
  const Case cases[] = {{-20, 1, 14}, {-20, 10, 15}, {20, 2, 13}, {60, 1, 10}, {100, 100, 0.5f}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.frames; ++i) {
      r.pinch->touchWhell = c.pinchPx;
      r.orbit->lateUpdate();
    }
    EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), c.want) << c.pinchPx;
  }
}

TEST_F(OrbitTest, PinchSignFromTwoRealTouches) {
  Rig r;
  r.frames(1);
  r.push(PointerEvent::Type::Down, 1, {600, 360});
  r.push(PointerEvent::Type::Down, 2, {680, 360});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, 0.0f);
  // Apart by 20 pixels: the amount is -20 and the zoom target moves one unit away.
  float before = r.orbit->zoomTarget();
  r.push(PointerEvent::Type::Move, 1, {590, 360});
  r.push(PointerEvent::Type::Move, 2, {690, 360});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, -20.0f);
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), std::min(15.0f, before + 1.0f));
  // Together by 40 pixels: nearer by two units.
  before = r.orbit->zoomTarget();
  r.push(PointerEvent::Type::Move, 1, {610, 360});
  r.push(PointerEvent::Type::Move, 2, {670, 360});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, 40.0f);
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), before - 2.0f);
  // Still fingers: no change; one finger: the amount is cleared.
  r.frames(1);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, 0.0f);
  r.push(PointerEvent::Type::Up, 2, {670, 360});
  r.frames(2);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, 0.0f);
}

TEST_F(OrbitTest, ARejectedTouchKeepsThePreviousPinchActing) {
  Rig r(true, Rig::Wall::Obstacle);
  r.frames(1);
  // Both fingers on the right half (nothing there), spreading by 20 px.
  r.push(PointerEvent::Type::Down, 1, {900, 360});
  r.push(PointerEvent::Type::Down, 2, {1000, 360});
  r.frames(1);
  r.push(PointerEvent::Type::Move, 1, {890, 360});
  r.push(PointerEvent::Type::Move, 2, {1010, 360});
  r.frames(1);
  ASSERT_FLOAT_EQ(r.pinch->touchWhell, -20.0f);
  // Finger 1 slides onto the wall on the left: the -20 stays and keeps pushing the zoom out.
  r.push(PointerEvent::Type::Move, 1, {200, 360});
  r.frames(1);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, -20.0f);
  r.frames(30);
  EXPECT_FLOAT_EQ(r.pinch->touchWhell, -20.0f);
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), 15.0f);
}

TEST_F(OrbitTest, TouchTurningAddsForMovingTouchesOverPanelsOrNothing) {
  struct Case {
    Rig::Wall wall;
    Vec2 at;
    bool adds;
  };
  const Case cases[] = {
      {Rig::Wall::None, {300, 360}, true},       // nothing under the touch
      {Rig::Wall::Panel, {300, 360}, true},      // a "tpanel" surface
      {Rig::Wall::Obstacle, {300, 360}, false},  // something else
      {Rig::Wall::Obstacle, {1000, 360}, true},  // beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.wall) << " at " << c.at.x);
    Rig r(true, c.wall);
    r.frames(1);
    r.push(PointerEvent::Type::Down, 1, c.at);
    r.e.tick(kFrame);
    float before = r.orbit->yawVelocity();
    r.orbit->mobInput();  // a touch that has just begun never adds
    EXPECT_FLOAT_EQ(r.orbit->yawVelocity(), before);
    r.push(PointerEvent::Type::Move, 1, {c.at.x + 10, c.at.y});
    r.e.tick(kFrame);
    before = r.orbit->yawVelocity();
    r.orbit->mobInput();
    r.orbit->mobInput();  // touches add up, unlike drags
    EXPECT_NEAR(r.orbit->yawVelocity() - before, c.adds ? 2 * 120.0f * 10 * 0.01f : 0.0f, 1e-4f);
  }
}

TEST_F(OrbitTest, SelfTurnSettlesWhereTheKickBalancesTheDecay) {
  Rig r;
  level::MenuOrbitFlag::Orbit = true;
  r.frames(600);
  float y0 = r.orbit->yaw();
  r.frames(1);
  // 0.24 degrees added each frame against a decay of 2 per second at 60 frames per second.
  EXPECT_NEAR(r.orbit->yaw() - y0, 7.2f, 0.01f);
  level::MenuOrbitFlag::Orbit = false;
  r.frames(600);
  y0 = r.orbit->yaw();
  r.frames(1);
  EXPECT_NEAR(r.orbit->yaw() - y0, 0.0f, 1e-3f);
}

TEST_F(OrbitTest, WithoutTargetOrWithOrbitOffTheCameraStays) {
  Rig r(false);
  level::MenuOrbitFlag::Orbit = true;
  r.orbit->transform().setLocalPosition({1, 2, 3});
  r.orbit->OnDrag(drag(50, 50));
  r.frames(30);
  EXPECT_EQ(r.orbit->transform().localPosition(), (engine::Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(r.orbit->yaw(), 0.0f);

  r.orbit->target = &r.pivot->transform();
  r.orbit->enorbit = false;
  r.frames(30);
  EXPECT_EQ(r.orbit->transform().localPosition(), (engine::Vec3{1, 2, 3}));
  r.orbit->enorbit = true;
  r.frames(1);
  EXPECT_NE(r.orbit->transform().localPosition(), (engine::Vec3{1, 2, 3}));
}

TEST_F(OrbitTest, ResetpositionZeroesTheAnglesOnly) {
  Rig r;
  r.frames(1);
  r.orbit->OnDrag(drag(10, 10));
  r.frames(5);
  float zoom = r.orbit->zoomTarget(), vx = r.orbit->yawVelocity();
  ASSERT_NE(r.orbit->yaw(), 0.0f);
  r.orbit->Resetposition();
  EXPECT_FLOAT_EQ(r.orbit->yaw(), 0.0f);
  EXPECT_FLOAT_EQ(r.orbit->pitch(), 0.0f);
  EXPECT_FLOAT_EQ(r.orbit->yawVelocity(), vx);
  EXPECT_FLOAT_EQ(r.orbit->zoomTarget(), zoom);
}

// With rest angles set before the start, the camera starts there, over and round the car, and a
// reset after a drag brings it back there rather than level behind.
TEST_F(OrbitTest, TheCameraStartsAndResetsAtItsRestAngles) {
  engine::Engine e;
  e.setPrefs(std::make_unique<engine::MemoryPrefs>());
  garageOrbit* orbit = nullptr;
  engine::GameObject* pivot = nullptr;
  e.registerScene(1, "t", [&](engine::Scene& s) {
    pivot = &s.create("OrbitPivot");
    engine::GameObject& c = pivot->createChild("Camreset");
    orbit = &c.add<garageOrbit>();
    orbit->target = &pivot->transform();
    orbit->restYaw = 30;
    orbit->restPitch = 15;
  });
  e.loadSceneNow(1);
  e.tick(kFrame);
  EXPECT_FLOAT_EQ(orbit->yaw(), 30.0f);
  EXPECT_FLOAT_EQ(orbit->pitch(), 15.0f);
  // Pitched down at the pivot: the camera is above it.
  EXPECT_GT(orbit->transform().localPosition().y, 0.0f);
  orbit->OnDrag(drag(10, 10));
  for (int i = 0; i < 5; ++i) e.tick(kFrame);
  ASSERT_NE(orbit->yaw(), 30.0f);
  orbit->Resetposition();
  EXPECT_FLOAT_EQ(orbit->yaw(), 30.0f);
  EXPECT_FLOAT_EQ(orbit->pitch(), 15.0f);
}

}  // namespace

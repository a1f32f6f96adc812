// The guide lines: the predicted tracks of the leading corners against where the real physics car
// goes, their side of the car by gear, the aid's switch, their bend with the steering, and the
// room left along the path with its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "LevelScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "level/GuideLines.h"
#include "level/SensorPanel.h"
#include "vehicle/SteerWheel.h"

namespace {

using engine::Vec3;
using level::GuideLines;
using leveltest::LevelScene;

constexpr Vec3 kOpen{60, 0.05f, -60};  // well clear of the test layout, on the ground
constexpr float kHalfWidth = 0.9f, kHalfLength = 2.1f;

struct Rig {
  Rig() {
    s.load();
    s.startLevel(1, 0);
    for (int i = 0; i < 600 && !car().isStarted(); ++i) s.frames(1);
    // The test holds the front wheels itself, in place of the on-screen wheel.
    s.gm().Steer->gameObject().setActive(false);
  }
  vehicle::car& car() { return *s.side.world.car.controller; }
  GuideLines& guides() { return *s.side.aids.guideLines; }
  engine::GameObject& lines() { return *s.side.aids.guideLines->lines; }
  // At rest on open ground, wheels at `wheelDeg`, in D (gear 0) or R (gear 1).
  void standAt(Vec3 at, float heading, float wheelDeg, float gear) {
    s.placeAt(at, heading);
    car().RaceInput = 0;
    car().BreakInput = true;
    car().SteerAngle = wheelDeg * 5;
    s.setGear(gear);
    s.frames(40);  // settled on the suspension, wheels turned
    s.placeAt(at + Vec3{0, s.player().transform().position().y - at.y, 0}, heading);
    s.frames(2);
  }
  Vec3 corner(float x, float z) { return s.player().transform().transformPoint({x, 0, z}); }
  LevelScene s;
};

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance from p to the polyline, in the ground plane.
float toPath(Vec3 p, const std::vector<Vec3>& path) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vec3 a = path[i], b = path[i + 1];
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    best = std::min(best, flatDistance(p, {a.x + dx * t, 0, a.z + dz * t}));
  }
  return best;
}

TEST(GuideLines, PredictedCornerTracksMatchWhereThePhysicsCarGoesOverTwoSeconds) {
  const struct {
    float wheelDeg;
    float gear;
  } cases[] = {{0, 0}, {15, 0}, {-15, 0}, {30, 0}, {-30, 0}, {0, 1}, {15, 1}, {-15, 1}, {30, 1}, {-30, 1}};
  for (const auto& c : cases) {
    const int dir = c.gear == 0 ? 1 : -1;
    SCOPED_TRACE(::testing::Message() << "wheels " << c.wheelDeg << " deg, " << (dir > 0 ? "D" : "R"));
    Rig r;
    r.standAt(kOpen, 30, c.wheelDeg, c.gear);
    ASSERT_TRUE(r.guides().showing());
    ASSERT_NEAR(r.guides().wheelAngle(), c.wheelDeg, 0.01f);
    const float lead = dir > 0 ? kHalfLength : -kHalfLength;
    std::vector<Vec3> predicted[2];
    for (int side = 0; side < 2; ++side)
      for (float s = 0; s <= 8.0f; s += 0.02f) predicted[side].push_back(r.guides().predictedCorner(side, s));
    // The predicted start is where the corners stand now.
    EXPECT_LT(flatDistance(predicted[0][0], r.corner(-kHalfWidth, lead)), 0.01f);
    EXPECT_LT(flatDistance(predicted[1][0], r.corner(kHalfWidth, lead)), 0.01f);

    // Two seconds at parking speed: the pedal held until the car makes 5 km/h, then on and off.
    r.car().BreakInput = false;
    const Vec3 start = r.s.player().transform().position();
    float worst = 0;
    for (int frame = 0; frame < 120; ++frame) {
      const float kmh = r.s.body().velocity().magnitude() * 3.6f;
      r.car().RaceInput = kmh < 5.0f ? static_cast<float>(dir) : 0.0f;
      r.s.frames(1);
      worst = std::max(worst, toPath(r.corner(-kHalfWidth, lead), predicted[0]));
      worst = std::max(worst, toPath(r.corner(kHalfWidth, lead), predicted[1]));
    }
    const float moved = flatDistance(r.s.player().transform().position(), start);
    EXPECT_GT(moved, 2.0f) << "the car hardly moved";
    EXPECT_LT(worst, 0.10f) << "after " << moved << " m";
  }
}

TEST(GuideLines, DrawnAheadInDBehindInRNoneInPOrNOrWithTheAidOff) {
  const struct {
    const char* name;
    float gear;
    int aid;
    bool shown;
    int side;  // +1 every line point ahead of the car, -1 behind
  } cases[] = {
      {"D", 0, 1, true, 1},         {"R", 1, 1, true, -1},          {"P", 1.0f / 3, 1, false, 0},
      {"N", 2.0f / 3, 1, false, 0}, {"D, aid off", 0, 0, false, 0}, {"R, aid off", 1, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.s.prefs().setInt(level::keys::AidGuides, c.aid);
    r.standAt(kOpen, 0, 10, c.gear);
    EXPECT_EQ(r.guides().showing(), c.shown);
    EXPECT_EQ(r.lines().activeInHierarchy(), c.shown);
    if (!c.shown) continue;
    for (const Vec3& p : r.guides().mesh()->positions) {
      const Vec3 local = r.s.player().transform().inverseTransformPoint(r.lines().transform().transformPoint(p));
      EXPECT_GT(local.z * static_cast<float>(c.side), kHalfLength - 0.1f);
      // On the ground, a few centimetres up.
      EXPECT_NEAR(r.lines().transform().transformPoint(p).y, 0.04f, 0.02f);
    }
  }
}

TEST(GuideLines, TheLinesBendWithTheSteering) {
  // The far ends of the drawn tracks, in the car's frame, for wheels left, straight and right.
  auto farEnds = [](float wheelDeg, float gear) {
    Rig r;
    r.standAt(kOpen, 0, wheelDeg, gear);
    const auto& pos = r.guides().mesh()->positions;
    const int last = GuideLines::kSegments;
    const Vec3 mid = (pos[static_cast<size_t>(last * 2)] + pos[static_cast<size_t>(last * 2 + 1)]) * 0.5f;
    return r.s.player().transform().inverseTransformPoint(r.lines().transform().transformPoint(mid));
  };
  for (float gear : {0.0f, 1.0f}) {
    SCOPED_TRACE(gear == 0 ? "D" : "R");
    const Vec3 left = farEnds(-25, gear), straight = farEnds(0, gear), right = farEnds(25, gear);
    EXPECT_NEAR(straight.x, -kHalfWidth, 0.02f);
    EXPECT_GT(right.x, straight.x + 0.8f);
    EXPECT_LT(left.x, straight.x - 0.8f);
    // The same length of path: ahead, a bent track ends nearer the car's line than a straight one.
    if (gear == 0) {
      EXPECT_LT(right.z, straight.z);
    }
  }
}

TEST(GuideLines, RoomAlongThePathToTheFirstObstacleColoursTheLines) {
  // A wall across the car's way at `gap` metres from the front bumper, or off to the right side
  // ahead where only a path turning right meets it.
  const struct {
    const char* name;
    float wheelDeg;
    Vec3 wallCentre;  // relative to the car standing at kOpen facing +Z
    Vec3 wallSize;
    float room;  // expected; 99 for the full length
  } cases[] = {
      {"open ground", 0, {0, -50, 0}, {1, 1, 1}, 99},
      {"wall 2 m ahead", 0, {0, 0.6f, kHalfLength + 2.0f + 0.2f}, {6, 1.2f, 0.4f}, 2.0f},
      {"wall 1 m ahead", 0, {0, 0.6f, kHalfLength + 1.0f + 0.2f}, {6, 1.2f, 0.4f}, 1.0f},
      {"wall 0.45 m ahead", 0, {0, 0.6f, kHalfLength + 0.45f + 0.2f}, {6, 1.2f, 0.4f}, 0.45f},
      {"wall 0.2 m ahead", 0, {0, 0.6f, kHalfLength + 0.2f + 0.2f}, {6, 1.2f, 0.4f}, 0.2f},
      {"post off to the right, straight on", 0, {2.2f, 0.6f, 4.5f}, {0.4f, 1.2f, 0.4f}, 99},
      {"post off to the right, turning right", 30, {2.2f, 0.6f, 4.5f}, {0.4f, 1.2f, 0.4f}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    engine::GameObject& wall = r.s.scene->create("GuideWall");
    wall.transform().setPosition(kOpen + c.wallCentre);
    wall.add<engine::BoxCollider>().size = c.wallSize;
    r.standAt(kOpen, 0, c.wheelDeg, 0);
    GuideLines& g = r.guides();
    ASSERT_TRUE(g.showing());
    if (c.room == 99) {
      EXPECT_FLOAT_EQ(g.room(), g.length);
      EXPECT_EQ(g.colour(), level::SensorPanel::colourFor(level::SensorPanel::kBeepFrom + 1)) << "green";
      continue;
    }
    if (c.room < 0) {
      EXPECT_LT(g.room(), g.length - 0.5f);
    } else {
      // The body stands a few millimetres off its rest place after settling.
      EXPECT_NEAR(g.room(), c.room, 0.06f);
      EXPECT_EQ(g.colour(), level::SensorPanel::colourFor(g.room()));
    }
    // The lines stop at the obstacle: the bar across them lies where the room runs out.
    const auto& pos = g.mesh()->positions;
    const size_t bar = GuideLines::kTracks * (GuideLines::kSegments + 1) * 2;
    const Vec3 barMid = r.lines().transform().transformPoint((pos[bar] + pos[bar + 3]) * 0.5f);
    const Vec3 local = r.s.player().transform().inverseTransformPoint(barMid);
    if (c.wheelDeg == 0) {
      EXPECT_NEAR(local.z, kHalfLength + c.room, 0.08f);
    }
  }
  // The colours run from red near through orange and yellow to green far.
  EXPECT_EQ(level::SensorPanel::colourFor(0.2f), (engine::Color{0.95f, 0.15f, 0.1f, 1}));
}

}  // namespace

// Frames without a physics step (the lines' own update called here, with no step between) keep
// the lines they have while nothing they are drawn from changes, and draw them afresh when the
// world, the car's place or the gear does.
TEST(GuideLines, FramesWithoutAStepKeepTheLinesUntilTheWorldThePlaceOrTheGearChanges) {
  const struct {
    const char* name;
    std::function<void(Rig&, engine::GameObject& wall)> change;
    float room;  // 99: the full length
    int side;    // the bar ahead (+1) or behind (-1) the car
  } cases[] = {
      {"nothing changes", [](Rig&, engine::GameObject&) {}, 1.0f, 1},
      {"the wall switched off", [](Rig&, engine::GameObject& wall) { wall.setActive(false); }, 99, 1},
      {"the car put 0.5 m back", [](Rig& r, engine::GameObject&) {
         r.s.placeAt(r.s.player().transform().position() - Vec3{0, 0, 0.5f}, 0);
       },
       1.5f, 1},
      {"R selected", [](Rig& r, engine::GameObject&) { r.s.setGear(1); }, 99, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    engine::GameObject& wall = r.s.scene->create("GuideWall");
    wall.transform().setPosition(kOpen + Vec3{0, 0.6f, kHalfLength + 1.0f + 0.2f});
    wall.add<engine::BoxCollider>().size = {6, 1.2f, 0.4f};
    r.standAt(kOpen, 0, 0, 0);
    GuideLines& g = r.guides();
    ASSERT_NEAR(g.room(), 1.0f, 0.06f);
    c.change(r, wall);
    g.update();
    g.update();
    ASSERT_TRUE(g.showing());
    if (c.room == 99)
      EXPECT_FLOAT_EQ(g.room(), g.length);
    else
      EXPECT_NEAR(g.room(), c.room, 0.06f);
    const auto& pos = g.mesh()->positions;
    const size_t bar = GuideLines::kTracks * (GuideLines::kSegments + 1) * 2;
    const Vec3 barMid = r.lines().transform().transformPoint((pos[bar] + pos[bar + 3]) * 0.5f);
    const Vec3 local = r.s.player().transform().inverseTransformPoint(barMid);
    EXPECT_NEAR(local.z, static_cast<float>(c.side) * (kHalfLength + std::min(g.room(), g.length)), 0.08f);
  }
}

// The mesh is in the frame of the lines object, which goes with the car: driving on or turning
// with the wheel and the room ahead as they were keeps the mesh as it stands (no new version to
// upload), the lines still where the car is; a turned wheel or a new room rewrites it, and
// coming back to the first shape gives the first mesh again.
TEST(GuideLines, TheMeshIsRewrittenOnlyWhenTheLinesShapeChanges) {
  Rig r;
  r.standAt(kOpen, 0, 0, 0);
  GuideLines& g = r.guides();
  ASSERT_TRUE(g.showing());
  const std::vector<Vec3> straight = g.mesh()->positions;
  const uint32_t version = g.mesh()->version();
  const size_t bar = GuideLines::kTracks * (GuideLines::kSegments + 1) * 2;
  auto barAhead = [&] {
    const auto& pos = g.mesh()->positions;
    const Vec3 mid = r.lines().transform().transformPoint((pos[bar] + pos[bar + 3]) * 0.5f);
    return r.s.player().transform().inverseTransformPoint(mid).z;
  };
  const struct {
    const char* name;
    Vec3 at;
    float heading, wheelDeg;
    bool rewritten;
  } steps[] = {
      {"driven on 3 m", kOpen + Vec3{0, 0, 3}, 0, 0, false},
      {"turned about", kOpen + Vec3{4, 0, 3}, 90, 0, false},
      {"the wheel turned", kOpen + Vec3{4, 0, 3}, 90, 20, true},
      {"the wheel back straight", kOpen, 0, 0, true},
  };
  uint32_t last = version;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    r.standAt(step.at, step.heading, step.wheelDeg, 0);
    ASSERT_TRUE(g.showing());
    EXPECT_EQ(g.mesh()->version() != last, step.rewritten);
    last = g.mesh()->version();
    if (step.wheelDeg == 0) EXPECT_NEAR(barAhead(), kHalfLength + g.length, 0.08f);
  }
  EXPECT_EQ(g.mesh()->positions, straight);

  // A wall coming up ahead shortens the lines: rewritten at once, in a frame without a step too.
  engine::GameObject& wall = r.s.scene->create("GuideWall");
  wall.transform().setPosition(kOpen + Vec3{0, 0.6f, kHalfLength + 1.0f + 0.2f});
  wall.add<engine::BoxCollider>().size = {6, 1.2f, 0.4f};
  g.update();
  g.update();
  EXPECT_NE(g.mesh()->version(), last);
  EXPECT_NEAR(g.room(), 1.0f, 0.06f);
  EXPECT_NEAR(barAhead(), kHalfLength + g.room(), 0.08f);
}

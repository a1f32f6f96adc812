// The parking sensors' distances against cases worked out by hand: a car (1.8 m x 4.2 m) alone on
// open ground with one wall set beside it, the rays from its body's edge at bumper height.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "level/ParkingSensors.h"
#include "level/SensorPanel.h"

namespace leveltest {
namespace {

using engine::Vec3;
using level::ParkingSensors;

constexpr float kNone = ParkingSensors::kNothing;
// Far from the test layouts, where nothing stands.
constexpr Vec3 kOpen{300, 0.05f, 300};

struct Wall {
  Vec3 centre;  // relative to the car, in the world's axes
  Vec3 size;
};

TEST(ParkingSensors, DistancesFromTheBodyToTheNearestObstacleBySector) {
  // Distances: a ray square to a wall reads the gap; a slanted one the gap over the cosine of its
  // slant (the corner fans have rays at 22.5, 45 and 67.5 degrees off the car's axis).
  const struct {
    const char* name;
    float heading;
    std::vector<Wall> walls;
    std::array<float, 8> want;  // front-left, front, front-right, right, rear-right, rear, rear-left, left
  } cases[] = {
      {"open ground", 0, {}, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
      {"a wall 1 m ahead",
       0,
       {{{0, 1, 2.1f + 1.0f + 0.2f}, {6, 2, 0.4f}}},
       {1.0f / 0.9239f, 1.0f, 1.0f / 0.9239f, kNone, kNone, kNone, kNone, kNone}},
      {"a wall 0.6 m to the right",
       0,
       {{{0.9f + 0.6f + 0.2f, 1, 0}, {0.4f, 2, 8}}},
       {kNone, kNone, 0.6f / 0.9239f, 0.6f, 0.6f / 0.9239f, kNone, kNone, kNone}},
      {"a low kerb 0.4 m behind",
       0,
       {{{0, 0.1f, -2.1f - 0.4f - 0.2f}, {6, 0.5f, 0.4f}}},
       {kNone, kNone, kNone, kNone, 0.4f / 0.9239f, 0.4f, 0.4f / 0.9239f, kNone}},
      {"turned to face +X, a wall 0.8 m ahead",
       90,
       {{{2.1f + 0.8f + 0.2f, 1, 0}, {0.4f, 2, 6}}},
       {0.8f / 0.9239f, 0.8f, 0.8f / 0.9239f, kNone, kNone, kNone, kNone, kNone}},
      {"beyond reach: a wall 2.6 m to the left",
       0,
       {{{-0.9f - 2.6f - 0.2f, 1, 0}, {0.4f, 2, 8}}},
       {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    s.load();
    s.startLevel(1, 0);
    s.placeAt(kOpen, c.heading);
    for (const Wall& w : c.walls) {
      engine::GameObject& o = s.scene->create("SensorWall");
      o.transform().setPosition(kOpen + w.centre);
      o.add<engine::BoxCollider>().size = w.size;
    }
    auto* sensors = s.player().get<ParkingSensors>();
    ASSERT_NE(sensors, nullptr);
    sensors->measure();
    for (int i = 0; i < ParkingSensors::kSectors; ++i)
      EXPECT_NEAR(sensors->distance(i), c.want[static_cast<size_t>(i)], 0.01f) << ParkingSensors::kNames[i];
  }
}

// A frame without a physics step reads the distances of the last measure again; whatever changes
// what the rays would meet is measured afresh: the car put elsewhere, a wall that comes or goes,
// a wall moved and stepped into place.
TEST(ParkingSensors, AMeasureInAnUnchangedWorldKeepsItsDistancesAndAnyChangeIsMeasuredAfresh) {
  const struct {
    const char* name;
    std::function<void(LevelScene&, engine::GameObject& wall)> change;
    float front;  // the front sector after the change
  } cases[] = {
      {"nothing changes", [](LevelScene&, engine::GameObject&) {}, 1.0f},
      {"the car put 0.4 m nearer", [](LevelScene& s, engine::GameObject&) { s.placeAt(kOpen + Vec3{0, 0, 0.4f}, 0); },
       0.6f},
      {"the wall switched off", [](LevelScene&, engine::GameObject& wall) { wall.setActive(false); }, kNone},
      {"a second wall put nearer",
       [](LevelScene& s, engine::GameObject&) {
         engine::GameObject& o = s.scene->create("SensorWall2");
         o.transform().setPosition(kOpen + Vec3{0, 1, 2.1f + 0.5f + 0.2f});
         o.add<engine::BoxCollider>().size = {6, 2, 0.4f};
       },
       0.5f},
      {"the wall moved 0.3 m nearer and a step taken",
       [](LevelScene& s, engine::GameObject& wall) {
         wall.transform().setPosition(wall.transform().position() - Vec3{0, 0, 0.3f});
         s.player().get<engine::RigidBody>()->stop();
         s.engine.system<engine::PhysicsWorld>()->physicsStep(0.02f);
         s.placeAt(kOpen, 0);
       },
       0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScene s;
    s.load();
    s.startLevel(1, 0);
    s.placeAt(kOpen, 0);
    engine::GameObject& wall = s.scene->create("SensorWall");
    wall.transform().setPosition(kOpen + Vec3{0, 1, 2.1f + 1.0f + 0.2f});
    wall.add<engine::BoxCollider>().size = {6, 2, 0.4f};
    auto* sensors = s.player().get<ParkingSensors>();
    ASSERT_NE(sensors, nullptr);
    sensors->measure();
    ASSERT_NEAR(sensors->distance(ParkingSensors::Front), 1.0f, 0.01f);
    c.change(s, wall);
    sensors->measure();
    EXPECT_NEAR(sensors->distance(ParkingSensors::Front), c.front, 0.01f);
  }
}

TEST(SensorPanel, BeepsComeFasterNearerAndSteadyUnderThirtyCentimetres) {
  const struct {
    float d, interval;
  } cases[] = {{99, -1}, {1.5f, -1}, {1.2f, 0.625f}, {0.9f, 0.45f}, {0.3f, 0}, {0.05f, 0}};
  for (const auto& c : cases) EXPECT_NEAR(level::SensorPanel::beepInterval(c.d), c.interval, 1e-4f) << c.d;

  LevelScene s;
  s.load();
  s.startLevel(1, 0);
  engine::GameObject& wall = s.scene->create("SensorWall");
  wall.add<engine::BoxCollider>().size = {6, 2, 0.4f};
  auto run = [&](float gap, double seconds) {
    wall.transform().setPosition(kOpen + Vec3{0, 1, 2.1f + gap + 0.2f});
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      s.placeAt(kOpen, 0);
      s.frames(1);
    }
  };
  auto& panel = *s.engine.find("SensorPanel")->get<level::SensorPanel>();
  // 1 m ahead: a beep each 0.1 + 0.7 x 0.7 / 1.2 s, four in two seconds; the front segment yellow.
  run(1.0f, 0.1);
  const int before = panel.beeps();
  run(1.0f, 2.0);
  EXPECT_EQ(panel.beeps() - before, 4);
  EXPECT_FALSE(panel.steady());
  EXPECT_EQ(panel.segments[ParkingSensors::Front]->color.r, level::SensorPanel::colourFor(1.0f).r);
  EXPECT_EQ(panel.segments[ParkingSensors::Rear]->color.a, level::SensorPanel::colourFor(kNone).a);
  // 20 cm: one steady tone, red.
  run(0.2f, 0.5);
  EXPECT_TRUE(panel.steady());
  EXPECT_TRUE(panel.beep->isPlaying());
  EXPECT_TRUE(panel.beep->loop);
  EXPECT_EQ(panel.segments[ParkingSensors::Front]->color.g, level::SensorPanel::colourFor(0.2f).g);
  // Switched off in the settings: the diagram goes, the tone stops, no more beeps.
  s.prefs().setInt(level::keys::AidSensors, 0);
  run(0.2f, 0.1);
  EXPECT_FALSE(panel.diagram->activeInHierarchy());
  EXPECT_FALSE(panel.beep->isPlaying());
  const int off = panel.beeps();
  run(1.0f, 2.0);
  EXPECT_EQ(panel.beeps(), off);
}

TEST(ParkingSensors, SectorsAreFoundByTheirNames) {
  for (int i = 0; i < ParkingSensors::kSectors; ++i)
    EXPECT_EQ(ParkingSensors::sectorNamed(ParkingSensors::kNames[i]), i);
  EXPECT_EQ(ParkingSensors::sectorNamed("back"), -1);
}

}  // namespace
}  // namespace leveltest

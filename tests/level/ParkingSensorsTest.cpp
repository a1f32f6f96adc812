// The parking sensors' distances against cases worked out by hand: a car (1.8 m x 4.2 m) alone on
// open ground with one wall set beside it, the rays from its body's edge at bumper height.
#include <gtest/gtest.h>

#include "LevelScene.h"
#include "engine/physics/BoxCollider.h"
#include "level/ParkingSensors.h"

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

TEST(ParkingSensors, SectorsAreFoundByTheirNames) {
  for (int i = 0; i < ParkingSensors::kSectors; ++i)
    EXPECT_EQ(ParkingSensors::sectorNamed(ParkingSensors::kNames[i]), i);
  EXPECT_EQ(ParkingSensors::sectorNamed("back"), -1);
}

}  // namespace
}  // namespace leveltest

// The fail panel's reason names what was touched, from the obstacle's object name.
#include <gtest/gtest.h>

#include "level/CarPlay.h"

namespace {

TEST(FailReason, AnObstacleIsNamedByItsKind) {
  const struct {
    const char* object;
    const char* said;
  } cases[] = {
      {"Wall3", "the wall"}, {"Barrier0", "a barrier"}, {"Cone12", "a cone"}, {"ParkedCar7", "a parked car"},
      {"Kerb1", "the kerb"}, {"Crate", "an obstacle"},  {"", "an obstacle"},
  };
  for (const auto& c : cases) EXPECT_EQ(level::CarPlay::describe(c.object), c.said) << c.object;
}

}  // namespace

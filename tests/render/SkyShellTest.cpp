#include "engine/render/SkyShell.h"

#include <gtest/gtest.h>

namespace {

using engine::SkyShell;
using engine::Vec3;

// A dome of 460 m down to 119 m under its centre over a floor 600 m across at the centre's
// height, as the lot's sky stands; the camera's planes 0.3 m and 600 m.
TEST(SkyShellCover, ACameraSeesOnlyTheShellWhereEveryRayMeetsItOrTheFloor) {
  struct Case {
    const char* name;
    Vec3 eye;
    float farPlane;
    bool covered;
  } cases[] = {
      {"at eye height over the lot", {0, 1.6f, 0}, 600, true},
      {"the chase camera off the lot's middle", {60, 5, -80}, 600, true},
      {"the top view high over the lot", {20, 60, 10}, 600, true},
      {"under the floor", {0, -2, 0}, 600, false},
      {"beyond the floor's edge", {0, 5, 310}, 600, false},
      {"near the floor's edge: shallow rays pass under the rim", {0, 5, 295}, 600, false},
      {"so high the shallow rays miss the floor and leave under the rim", {0, 260, 0}, 800, false},
      {"outside the dome", {0, 5, 470}, 2000, false},
      {"the far plane cuts the dome off", {0, 1.6f, 0}, 400, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkyShell::covers({0, 0, 0}, 460, -119, 0, 300, c.eye, 0.3f, c.farPlane), c.covered) << c.name;
  // A shell without a floor or a radius covers nothing.
  EXPECT_FALSE(SkyShell::covers({0, 0, 0}, 460, -119, 0, 0, {0, 1.6f, 0}, 0.3f, 600));
  EXPECT_FALSE(SkyShell::covers({0, 0, 0}, 0, -119, 0, 300, {0, 1.6f, 0}, 0.3f, 600));
}

}  // namespace

// A drive on the driving panel, as a player does it: pedal forward, steer with the wheel,
// brake to a stop, select park.
#include <gtest/gtest.h>

#include "tests/vehicle/ControlsKit.h"

using controls_test::Rig;

namespace {
// Heading of the car about Y, degrees, positive to the right of +Z.
float heading(Rig& rig) {
  engine::Vec3 f = rig.car.root->transform().forward();
  return std::atan2(f.x, f.z) * engine::kRad2Deg;
}
}  // namespace

TEST(DriveWithControls, PedalWheelBrakeAndPark) {
  Rig rig;
  EXPECT_LT(rig.controller().currentSpeed(), 0.5f);
  rig.press(*rig.panel.raceButton, 2);
  rig.frames(120);
  EXPECT_GT(rig.controller().currentSpeed(), 10.0f);
  EXPECT_NEAR(heading(rig), 0.0f, 2.0f);

  // Turn the wheel a half turn clockwise and hold it: the car turns right.
  rig.down(rig.onWheel(5), 1);
  for (int step = 1; step <= 18; ++step) rig.move(rig.onWheel(5 + 10.0f * step), 1);
  EXPECT_NEAR(rig.controller().SteerAngle, 170.0f, 0.1f);
  rig.frames(60);
  EXPECT_GT(heading(rig), 15.0f);
  rig.up(rig.onWheel(185), 1);
  rig.frames(60);
  EXPECT_EQ(rig.controller().SteerAngle, 0.0f);

  rig.release(*rig.panel.raceButton, 2);
  rig.press(*rig.panel.breakButton, 3);
  rig.frames(180);
  EXPECT_LT(rig.controller().currentSpeed(), 0.5f);

  // Park with the brake still held, as a player does, then let go of it.
  rig.shiftTo(1.0f / 3);
  float g = rig.gear().value();
  EXPECT_GE(g, 0.2f);
  EXPECT_LE(g, 0.4f);
  rig.release(*rig.panel.breakButton, 3);
  // In park the accelerator gives no drive: the car does not set off again.
  rig.press(*rig.panel.raceButton, 2);
  rig.frames(120);
  EXPECT_EQ(rig.controller().RaceInput, 0.0f);
  EXPECT_LT(rig.controller().currentSpeed(), 1.0f);
}

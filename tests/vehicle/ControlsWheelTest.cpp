// The steering wheel, turned through real pointer events on the driving panel.
#include <gtest/gtest.h>

#include "tests/vehicle/ControlsKit.h"

using controls_test::Rig;
using engine::Vec2;

TEST(SteerWheelControl, CirclingClockwiseRaisesTheAngleOnBothHalvesWithoutJumps) {
  // From nine o'clock over the top, and from three o'clock over the bottom: each crosses the
  // vertical line through the centre once, in the ninth step.
  for (float start : {-85.0f, 95.0f}) {
    Rig rig;
    rig.down(rig.onWheel(start), 1);
    float prev = rig.wheelAngle();
    EXPECT_EQ(prev, 0.0f);
    for (int step = 1; step <= 18; ++step) {
      rig.move(rig.onWheel(start + 10.0f * step), 1);
      float turned = rig.wheelAngle() - prev;
      if (step == 9) {
        // The step across the line (5 degrees each side) measures no turn: no jump either way.
        EXPECT_NEAR(turned, 0.0f, 1e-2f) << "start " << start;
      } else {
        EXPECT_NEAR(turned, 10.0f, 1e-2f) << "start " << start << " step " << step;
      }
      prev = rig.wheelAngle();
      EXPECT_EQ(rig.controller().SteerAngle, rig.wheelAngle());
    }
    EXPECT_NEAR(rig.wheelAngle(), 170.0f, 0.1f);
    // The widget shows the turn: clockwise on screen is a negative Z rotation.
    engine::Vec3 r = rig.panel.steerWheel->transform().localRotation() * engine::Vec3::right();
    EXPECT_NEAR(std::atan2(r.y, r.x) * engine::kRad2Deg, -170.0f, 0.2f);
  }
}

TEST(SteerWheelControl, MotionInsideTheTwentyPixelZoneMovesOnlyTheReference) {
  struct Case {
    Vec2 inside;  // offset from the centre
    Vec2 outside;
  } cases[] = {
      {{10, 5}, {60, 30}},  // same direction inside and out: no turn at all
      {{20, 0}, {0, 60}},   // exactly 20 pixels counts as inside
      {{-3, -8}, {-60, -60}},
  };
  for (const Case& k : cases) {
    Rig rig;
    Vec2 c = rig.wheelCentre();
    rig.down(c + Vec2{0, 80}, 1);
    rig.move(c + k.inside, 1);
    EXPECT_EQ(rig.wheelAngle(), 0.0f) << k.inside.x << "," << k.inside.y;
    rig.move(c + k.outside, 1);
    // Only the change of angle made outside the zone turns the wheel.
    auto angleOf = [](Vec2 d) { return std::acos(d.y / d.magnitude()) * engine::kRad2Deg; };
    float delta = angleOf(k.outside) - angleOf(k.inside);
    float want = k.outside.x > 0 ? delta : -delta;
    EXPECT_NEAR(rig.wheelAngle(), want, 1e-2f) << k.inside.x << "," << k.inside.y;
  }
}

TEST(SteerWheelControl, HoldsAtTheLimitAndLeavesItAtOnce) {
  for (float dir : {1.0f, -1.0f}) {
    Rig rig;
    rig.down(rig.onWheel(0), 1);
    for (int step = 1; step <= 25; ++step) rig.move(rig.onWheel(dir * 10.0f * step), 1);  // 250 degrees
    EXPECT_FLOAT_EQ(rig.wheelAngle(), dir * 200.0f);
    rig.move(rig.onWheel(dir * 240.0f), 1);  // back by 10
    EXPECT_NEAR(rig.wheelAngle(), dir * 190.0f, 1e-2f);
  }
}

// The release is a last drag step: the motion between the last drag and the lift still turns.
TEST(SteerWheelControl, ReleaseTurnsByItsOwnMotionBeforeLettingGo) {
  Rig rig;
  rig.down(rig.onWheel(5), 1);
  for (int step = 1; step <= 3; ++step) rig.move(rig.onWheel(5 + 10.0f * step), 1);
  ASSERT_NEAR(rig.wheelAngle(), 30.0f, 1e-2f);
  rig.up(rig.onWheel(55), 1);  // 20 degrees further, then one frame of spring-back
  EXPECT_FALSE(rig.panel.steerWheel->isHeld());
  EXPECT_NEAR(rig.wheelAngle(), 50.0f - 250.0f / 60.0f, 1e-2f);
}

TEST(SteerWheelControl, SpringsBackAtTwoHundredFiftyDegreesPerSecond) {
  Rig rig;
  rig.down(rig.onWheel(5), 1);
  for (int step = 1; step <= 23; ++step) rig.move(rig.onWheel(5 + 10.0f * step), 1);
  ASSERT_FLOAT_EQ(rig.wheelAngle(), 200.0f);
  rig.up(rig.onWheel(235.0f), 1);  // the release frame already springs back one frame's worth
  EXPECT_FALSE(rig.panel.steerWheel->isHeld());
  EXPECT_NEAR(rig.wheelAngle(), 200.0f - 250.0f / 60.0f, 1e-2f);
  for (int f = 2; f <= 48; ++f) {
    rig.frames(1);
    EXPECT_NEAR(rig.wheelAngle(), std::max(0.0f, 200.0f - 250.0f * f / 60.0f), 1e-2f) << "frame " << f;
    EXPECT_EQ(rig.controller().SteerAngle, rig.wheelAngle());
  }
  EXPECT_EQ(rig.wheelAngle(), 0.0f);  // 0.8 s after the release
  rig.frames(5);
  EXPECT_EQ(rig.wheelAngle(), 0.0f);
}

TEST(SteerWheelControl, CentreIsFixedAtStart) {
  Rig rig;
  Vec2 before = rig.wheelCentre();
  // The midpoint of the widget's bottom-left and top-right corners on the screen.
  Vec2 mid = rig.panel.steerWheel->gameObject().get<engine::RectTransform>()->screenCenter();
  EXPECT_NEAR(before.x, mid.x, 1e-3f);
  EXPECT_NEAR(before.y, mid.y, 1e-3f);
  // The car keeps the steering control object it found at start.
  EXPECT_EQ(rig.controller().direksiyon, rig.panel.direksiyonControl);
  // Bottom-left wheel on the panel: its centre lies in the lower-left quarter of the screen.
  EXPECT_LT(before.x, 640);
  EXPECT_LT(before.y, 360);
  rig.panel.direksiyonControl->get<engine::RectTransform>()->anchoredPosition = {300, 200};
  rig.frames(1);
  EXPECT_EQ(rig.wheelCentre(), before);
  rig.panel.steerWheel->wheelAngle = 50;
  rig.panel.steerWheel->Resetwheelangle();
  EXPECT_EQ(rig.wheelAngle(), 0.0f);
}

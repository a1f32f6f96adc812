// The pedals and the gear selector, through real pointer events on the driving panel.
#include <gtest/gtest.h>

#include "tests/vehicle/ControlsKit.h"

using controls_test::Rig;

TEST(PedalControls, AcceleratorDrivesOnlyInDriveAndReverse) {
  struct Case {
    float gear;
    int steps;  // the selector's steps; 0 leaves it continuous to reach odd values
    float race;
  } cases[] = {
      {0.0f, 4, 1.0f},    {1.0f / 3, 4, 0.0f}, {2.0f / 3, 4, 0.0f}, {1.0f, 4, -1.0f},
      {0.0001f, 0, 0.0f}, {0.3f, 0, 0.0f},     {0.9999f, 0, 0.0f},
  };
  for (const Case& k : cases) {
    Rig rig;
    rig.gear().numberOfSteps = k.steps;
    rig.gear().setValueWithoutNotify(k.gear);
    rig.press(*rig.panel.raceButton, 2);
    EXPECT_EQ(rig.controller().RaceInput, k.race) << "gear " << k.gear;
    rig.release(*rig.panel.raceButton, 2);
    EXPECT_EQ(rig.controller().RaceInput, 0.0f);
  }
}

TEST(PedalControls, DirectionIsTakenAtThePress) {
  Rig rig;
  rig.press(*rig.panel.raceButton, 2);
  EXPECT_EQ(rig.controller().RaceInput, 1.0f);
  rig.shiftTo(1.0f);  // another finger moves the selector to reverse
  ASSERT_EQ(rig.gear().value(), 1.0f);
  EXPECT_EQ(rig.controller().RaceInput, 1.0f);
  rig.release(*rig.panel.raceButton, 2);
  rig.press(*rig.panel.raceButton, 2);
  EXPECT_EQ(rig.controller().RaceInput, -1.0f);
  rig.shiftTo(1.0f / 3);  // park while held: still reversing until released
  EXPECT_EQ(rig.controller().RaceInput, -1.0f);
  rig.release(*rig.panel.raceButton, 2);
  rig.press(*rig.panel.raceButton, 2);
  EXPECT_EQ(rig.controller().RaceInput, 0.0f);
}

TEST(PedalControls, BrakeHeldWithTheAcceleratorBrakes) {
  Rig rig;
  rig.press(*rig.panel.raceButton, 2);
  rig.frames(90);
  float moving = rig.controller().currentSpeed();
  EXPECT_GT(moving, 5.0f);
  rig.press(*rig.panel.breakButton, 3);
  EXPECT_TRUE(rig.controller().BreakInput);
  EXPECT_EQ(rig.controller().RaceInput, 1.0f);
  rig.frames(120);
  EXPECT_LT(rig.controller().currentSpeed(), 1.0f);
  rig.release(*rig.panel.breakButton, 3);
  EXPECT_FALSE(rig.controller().BreakInput);
  rig.frames(60);
  EXPECT_GT(rig.controller().currentSpeed(), 1.0f);  // the accelerator is still held
}

TEST(GearControl, EveryChangeClicksAndOnlyReverseLightsTheBacklight) {
  Rig rig;
  ASSERT_NE(rig.backlight, nullptr);
  auto& click = *rig.panel.gearShiftSound;
  auto& warn = *rig.panel.carBackSound;
  struct Step {
    float to;
    bool lit;
  } steps[] = {{1.0f / 3, false}, {0.0f, false}, {2.0f / 3, false}, {1.0f, true},
               {2.0f / 3, false}, {1.0f, true},  {0.0f, false}};
  int clicks = click.playCount();
  for (const Step& s : steps) {
    rig.shiftTo(s.to);
    ASSERT_FLOAT_EQ(rig.gear().value(), s.to);
    // A drag over several steps changes the value several times; each change clicks.
    EXPECT_GT(click.playCount(), clicks) << "to " << s.to;
    clicks = click.playCount();
    EXPECT_EQ(rig.backlight->activeSelf(), s.lit) << "to " << s.to;
    if (s.lit) {
      // The warning starts a second after the change to reverse, not before.
      EXPECT_FALSE(warn.isPlaying());
      rig.frames(54);
      EXPECT_FALSE(warn.isPlaying());
      rig.frames(12);
      EXPECT_TRUE(warn.isPlaying());
    } else {
      EXPECT_FALSE(warn.isPlaying());
    }
  }
  // One step, one click.
  int before = click.playCount();
  rig.shiftTo(1.0f / 3);
  EXPECT_EQ(click.playCount(), before + 1);

  // Out of reverse within the second: the pending warning never sounds.
  rig.shiftTo(1.0f);
  rig.shiftTo(2.0f / 3);
  rig.frames(90);
  EXPECT_FALSE(warn.isPlaying());
  EXPECT_FALSE(rig.backlight->activeSelf());

  // Only exactly 1 is reverse: a continuous selector just short of the top clicks but lights nothing.
  rig.gear().numberOfSteps = 0;
  before = click.playCount();
  rig.gear().setValue(0.9999f);
  EXPECT_EQ(click.playCount(), before + 1);
  EXPECT_FALSE(rig.backlight->activeSelf());
  rig.frames(90);
  EXPECT_FALSE(warn.isPlaying());
  rig.gear().setValue(1.0f);
  EXPECT_TRUE(rig.backlight->activeSelf());
}

// A pause or a level outcome hides the driving panel; a finger lifted while it is hidden never
// reaches the pedal, so hiding the pedal lets go of the accelerator.
TEST(PedalControls, HidingThePanelLetsGoOfTheAccelerator) {
  for (bool liftWhileHidden : {true, false}) {
    Rig rig;
    engine::GameObject& panel = *rig.panel.raceButton->gameObject().parent();
    rig.press(*rig.panel.raceButton, 2);
    ASSERT_EQ(rig.controller().RaceInput, 1.0f);
    panel.setActive(false);
    if (liftWhileHidden) rig.release(*rig.panel.raceButton, 2);
    rig.frames(2);
    panel.setActive(true);
    EXPECT_EQ(rig.controller().RaceInput, 0.0f) << "lifted while hidden: " << liftWhileHidden;
    rig.frames(60);
    EXPECT_LT(rig.controller().currentSpeed(), 1.0f) << "lifted while hidden: " << liftWhileHidden;
    if (!liftWhileHidden) rig.release(*rig.panel.raceButton, 2);
    rig.press(*rig.panel.raceButton, 3);  // a fresh press drives again
    EXPECT_EQ(rig.controller().RaceInput, 1.0f);
  }
}

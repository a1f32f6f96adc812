// The left/right steering buttons in the wheel's place ("steerControl" 1), pressed by fingers: a
// held button steers further the longer it is held, as a held arrow key turns the wheel; let go,
// the steer comes back to straight; both held is straight ahead; the key switches between the
// wheel and the buttons at once and whenever the driving panel comes up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/ui/Image.h"
#include "level/PrefKeys.h"
#include "level/SteerButtons.h"
#include "tests/vehicle/ControlsKit.h"
#include "vehicle/KeySteering.h"
#include "vehicle/SteerButton.h"

namespace {

using controls_test::Rig;

struct ButtonsRig : Rig {
  ButtonsRig() {
    engine.prefs().setInt(level::keys::SteerControl, 1);
    frames(1);
  }
  float steer() { return controller().SteerAngle; }
  bool shows(engine::Component& c) { return c.gameObject().activeInHierarchy(); }
};

TEST(SteerButtons, TheKeyPutsTheButtonsInTheWheelsPlaceAtOnceAndBack) {
  Rig r;
  EXPECT_TRUE(r.panel.direksiyonControl->activeInHierarchy());
  EXPECT_FALSE(r.panel.steerLeft->gameObject().activeInHierarchy());
  EXPECT_FALSE(r.panel.steerRight->gameObject().activeInHierarchy());
  r.engine.prefs().setInt(level::keys::SteerControl, 1);
  r.frames(1);
  EXPECT_FALSE(r.panel.direksiyonControl->activeInHierarchy());
  EXPECT_TRUE(r.panel.steerLeft->gameObject().activeInHierarchy());
  EXPECT_TRUE(r.panel.steerRight->gameObject().activeInHierarchy());
  // A value out of the key's range reads as the default: the wheel.
  r.engine.prefs().setInt(level::keys::SteerControl, 5);
  r.frames(1);
  EXPECT_TRUE(r.panel.direksiyonControl->activeInHierarchy());
  EXPECT_FALSE(r.panel.steerLeft->gameObject().activeInHierarchy());
}

TEST(SteerButtons, TheChoiceHoldsWhenThePanelComesUpAgain) {
  Rig r;
  engine::GameObject& play = *r.panel.direksiyonControl->parent();
  play.setActive(false);  // a pause or a level's end hides the panel
  r.engine.prefs().setInt(level::keys::SteerControl, 1);
  play.setActive(true);  // the next level start
  EXPECT_FALSE(r.panel.direksiyonControl->activeInHierarchy()) << "before the first frame of play";
  EXPECT_TRUE(r.panel.steerRight->gameObject().activeInHierarchy());
}

TEST(SteerButtons, AHeldButtonSteersFurtherTheLongerItIsHeldAndComesBackWhenLetGo) {
  ButtonsRig r;
  const struct {
    vehicle::SteerButton* button;
    float sign;
  } cases[] = {{r.panel.steerRight, 1}, {r.panel.steerLeft, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sign);
    auto* image = c.button->gameObject().get<engine::Image>();
    const engine::Color idle = image->color;
    r.press(*c.button, 1);
    EXPECT_NE(image->color.b, idle.b) << "lit while held";
    const float nudge = r.steer() * c.sign;
    EXPECT_GE(nudge, vehicle::KeySteering::kTapDegrees) << "a nudge at once";
    r.frames(6);
    const float early = r.steer() * c.sign;
    r.frames(6);
    const float later = r.steer() * c.sign;
    // The rate grows with the hold: the second tenth of a second turns more than the first.
    EXPECT_GT(later - early, early - nudge);
    r.frames(60);
    EXPECT_FLOAT_EQ(r.steer() * c.sign, 200.0f) << "held at the wheel's lock";
    r.release(*c.button, 1);
    EXPECT_EQ(image->color.b, idle.b);
    r.frames(60);
    EXPECT_EQ(r.steer(), 0.0f) << "back to straight";
  }
}

TEST(SteerButtons, BothButtonsHeldAreStraightAheadAndOneLiftedSteersTheOtherWay) {
  ButtonsRig r;
  r.press(*r.panel.steerRight, 1);
  r.frames(20);
  ASSERT_GT(r.steer(), 50.0f);
  r.press(*r.panel.steerLeft, 2);
  r.frames(60);
  EXPECT_EQ(r.steer(), 0.0f);
  r.release(*r.panel.steerRight, 1);
  r.frames(10);
  EXPECT_LT(r.steer(), -20.0f);
  r.release(*r.panel.steerLeft, 2);
}

TEST(SteerButtons, TheSensitivityScalesTheTurn) {
  float turned[2];
  const float sensitivity[2] = {0.5f, 2.0f};
  for (int i = 0; i < 2; ++i) {
    ButtonsRig r;
    r.engine.prefs().setFloat(level::keys::SteerSensitivity, sensitivity[i]);
    r.press(*r.panel.steerRight, 1);
    r.frames(10);
    turned[i] = r.steer();
    r.release(*r.panel.steerRight, 1);
  }
  EXPECT_NEAR(turned[1], 4 * turned[0], 0.01f);
}

TEST(SteerButtons, AButtonHiddenWhileHeldIsLetGo) {
  ButtonsRig r;
  r.press(*r.panel.steerLeft, 1);
  r.frames(20);
  ASSERT_LT(r.steer(), -50.0f);
  // Back to the wheel with the finger still down: nothing carries the buttons' turn over.
  r.engine.prefs().setInt(level::keys::SteerControl, 0);
  r.frames(1);
  EXPECT_EQ(r.steer(), 0.0f);
  EXPECT_FALSE(r.panel.steerLeft->held());
  r.engine.prefs().setInt(level::keys::SteerControl, 1);
  r.frames(30);
  EXPECT_EQ(r.steer(), 0.0f) << "the old finger does not steer again";
}

}  // namespace

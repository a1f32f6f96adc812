// Keyboard and gamepad driving in the headless game's day level 1: held keys act only through
// the on-screen controls (pedals, the steering wheel, the gear selector, the pause button).
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdsManager.h"
#include "ads/AppopenManager.h"
#include "app/drivers/KeyboardDriver.h"
#include "app/script/ScriptDriver.h"
#include "content/Game.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "level/FollowCamera.h"
#include "level/PrefKeys.h"
#include "level/SteerButtons.h"
#include "vehicle/GearShift.h"
#include "vehicle/SteerButton.h"
#include "vehicle/SteerWheel.h"
#include "vehicle/car.h"

using app::DriveKeys;

namespace {

class DayLevelOne : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
    engine.log().setEcho(false);
    content::setupEngine(engine, {});
    ASSERT_EQ(script.runText("pref set pricacy 1\nads first nofill\nads second nofill\nrun 8\n"
                             "tap Play1\nrun 3.2\ntap CarSelectionPanel/Play2\nrun 3.2\n"
                             "tap levelBtnPanelday/1\nrun 4\nexpect active panelGamePlay\n"),
              0);
    player = engine.find("Player");
    ASSERT_NE(player, nullptr);
    car = player->get<vehicle::car>();
    wheel = engine.liveInstance<vehicle::SteerWheel>();
    gear = engine.liveInstance<vehicle::GearShift>()->Gear;
  }
  void TearDown() override {
    ads::AdsManager::resetStaticsForTests();
    ads::AppopenManager::resetForTests();
  }
  // Holds keys for a while, one driver step before each frame as the desktop loop does.
  void hold(const DriveKeys& k, double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      driver.step(k, 1.0f / 60.0f);
      script.runFrames(1);
    }
  }
  void pressGear(int g) {
    DriveKeys k;
    k.gear = g;
    hold(k, 1.0 / 60);
    hold({}, 0.3);
  }
  float along(engine::Vec3 from) {
    return engine::Vec3::dot(player->transform().position() - from, player->transform().forward());
  }

  engine::Engine engine;
  app::ScriptDriver script{engine, [this] { content::startGame(engine); }};
  app::KeyboardDriver driver{engine};
  engine::GameObject* player = nullptr;
  vehicle::car* car = nullptr;
  vehicle::SteerWheel* wheel = nullptr;
  engine::Scrollbar* gear = nullptr;
};

}  // namespace

TEST_F(DayLevelOne, UpDrivesForwardInDriveAndTheWheelSpringsBackWhenLeftIsLetGo) {
  pressGear(0);
  ASSERT_EQ(gear->value(), 0.0f);
  engine::Vec3 start = player->transform().position();
  DriveKeys up;
  up.accelerate = true;
  hold(up, 1.5);
  EXPECT_GT(car->currentSpeed(), 3.0f);
  EXPECT_GT(along(start), 0.5f);
  EXPECT_EQ(car->RaceInput, 1.0f);  // the pedal under the key's finger

  DriveKeys brake;
  brake.brake = true;
  hold(brake, 2.0);
  EXPECT_LT(car->currentSpeed(), 1.0f);
  EXPECT_EQ(car->RaceInput, 0.0f);

  DriveKeys left;
  left.left = true;
  hold(left, 0.6);
  EXPECT_TRUE(wheel->isHeld());
  EXPECT_LT(wheel->wheelAngle, -150.0f);
  EXPECT_EQ(car->SteerAngle, wheel->wheelAngle);
  hold({}, 1.0);
  EXPECT_FALSE(wheel->isHeld());
  EXPECT_EQ(wheel->wheelAngle, 0.0f);

  // A stick half way between the dead zone's edge and the end holds the wheel half over; back
  // to the middle, it lets go.
  DriveKeys stick;
  stick.steer = 0.575f;
  hold(stick, 0.8);
  EXPECT_NEAR(wheel->wheelAngle, 0.5f * wheel->maximumAngle(), 1.0f);
  stick.steer = 0.05f;
  hold(stick, 1.0);
  EXPECT_EQ(wheel->wheelAngle, 0.0f);
}

// The keys' steering through the real wheel: a one-frame tap nudges it and the keys' hand brings
// it back and lets go; a held key speeds up; the saved sensitivity scales the turn.
TEST_F(DayLevelOne, ATapNudgesTheWheelAndTheHandBringsItBack) {
  DriveKeys right;
  right.right = true;
  hold(right, 1.0 / 60);
  EXPECT_GT(wheel->wheelAngle, 7.0f);
  EXPECT_LT(wheel->wheelAngle, 11.0f);
  EXPECT_EQ(car->SteerAngle, wheel->wheelAngle);
  hold({}, 0.1);
  EXPECT_EQ(wheel->wheelAngle, 0.0f);
  EXPECT_FALSE(wheel->isHeld()) << "straight again, the hand lets go";

  // Held: 0.1 s half a second into the hold turns the wheel more than twice as far as the same
  // 0.1 s just after the press.
  hold(right, 0.1);
  float before = wheel->wheelAngle;
  hold(right, 0.1);
  const float early = wheel->wheelAngle - before;
  hold(right, 0.2);
  before = wheel->wheelAngle;
  hold(right, 0.1);
  EXPECT_GT(wheel->wheelAngle - before, 2 * early);
  // Let go from full lock standing still: straight within 0.6 s (the spring-back alone takes 0.8).
  hold(right, 0.6);
  ASSERT_EQ(wheel->wheelAngle, wheel->maximumAngle());
  hold({}, 0.6);
  EXPECT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(DayLevelOne, TheSavedSensitivityScalesTheKeysTurn) {
  const struct {
    float stored, lo, hi;
  } cases[] = {{1, 7, 11}, {2, 16, 20}, {0.5f, 3.5f, 5.5f}, {5, 7, 11} /* out of range: as 1 */};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine.prefs().setFloat("steerSensitivity", c.stored);
    DriveKeys left;
    left.left = true;
    hold(left, 1.0 / 60);
    EXPECT_LT(wheel->wheelAngle, -c.lo);
    EXPECT_GT(wheel->wheelAngle, -c.hi);
    hold({}, 0.3);
    ASSERT_EQ(wheel->wheelAngle, 0.0f);
  }
}

// The speedometer on the HUD follows the car in whole km/h, forwards and backwards alike.
TEST_F(DayLevelOne, TheSpeedometerShowsTheCarsSpeed) {
  engine::GameObject* speedo = engine.find("Speedometer");
  ASSERT_NE(speedo, nullptr);
  const engine::Text* text = speedo->findDescendant("Text")->get<engine::Text>();
  auto reads = [&] { return std::to_string(std::lround(std::fabs(car->currentSpeed()))) + " km/h"; };
  EXPECT_EQ(text->text, "0 km/h");
  DriveKeys up;
  up.accelerate = true;
  hold(up, 1.0);
  ASSERT_GT(car->currentSpeed(), 5.0f);
  hold(up, 1.0 / 60);  // the label follows in the frame after the step that moved the car
  EXPECT_EQ(text->text, reads());
  DriveKeys brake;
  brake.brake = true;
  hold(brake, 2.0);
  pressGear(3);
  hold(up, 1.0);
  ASSERT_GT(car->currentSpeed(), 3.0f);
  EXPECT_EQ(text->text, reads()) << "no minus sign in reverse";
}

TEST_F(DayLevelOne, GearKeysMoveTheSelectorAndTheAcceleratorTakesTheNewGear) {
  struct Case {
    int key;
    float value;
  } cases[] = {{3, 1.0f}, {1, 1.0f / 3.0f}, {2, 2.0f / 3.0f}, {0, 0.0f}, {3, 1.0f}};
  for (const Case& c : cases) {
    pressGear(c.key);
    EXPECT_EQ(gear->value(), gear->snap(c.value)) << "gear key " << c.key;
  }

  // In R with the accelerator held, a change to D lets the pedal go and presses it again.
  DriveKeys up;
  up.accelerate = true;
  hold(up, 0.5);
  EXPECT_EQ(car->RaceInput, -1.0f);
  up.gear = 0;
  hold(up, 1.0 / 60);
  up.gear = -1;
  hold(up, 0.5);
  EXPECT_EQ(gear->value(), 0.0f);
  EXPECT_EQ(car->RaceInput, 1.0f);
}

TEST_F(DayLevelOne, EscapeTapsThePauseButtonAndTheFingersLiftWithThePanel) {
  DriveKeys k;
  k.accelerate = true;
  k.right = true;
  hold(k, 0.3);
  ASSERT_TRUE(wheel->isHeld());
  k.back = true;
  hold(k, 1.0 / 60);
  k.back = false;
  hold(k, 0.5);
  EXPECT_FALSE(engine.find("panelGamePlay"));
  EXPECT_TRUE(engine.find("panelGamePaus"));
  EXPECT_FALSE(wheel->isHeld());
  EXPECT_EQ(car->RaceInput, 0.0f);
}

// The back key again, with the pause panel up, taps Resume: the level plays on and the keys
// drive again.
TEST_F(DayLevelOne, EscapeWithThePausePanelUpResumes) {
  DriveKeys back;
  back.back = true;
  hold(back, 1.0 / 60);
  hold({}, 0.5);
  ASSERT_TRUE(engine.find("panelGamePaus"));
  hold(back, 1.0 / 60);
  hold({}, 0.2);
  EXPECT_FALSE(engine.find("panelGamePaus"));
  EXPECT_TRUE(engine.find("panelGamePlay"));
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  DriveKeys up;
  up.accelerate = true;
  hold(up, 0.3);
  EXPECT_EQ(car->RaceInput, 1.0f);
}

TEST_F(DayLevelOne, TheViewKeyTapsTheViewButtonWithoutLiftingTheOtherFingers) {
  auto* cam = engine.liveInstance<level::FollowCamera>();
  ASSERT_NE(cam, nullptr);
  int before = cam->view();
  DriveKeys k;
  k.accelerate = true;
  k.right = true;
  hold(k, 0.3);
  for (int i = 1; i <= 3; ++i) {
    k.view = true;
    hold(k, 1.0 / 60);
    k.view = false;
    hold(k, 0.1);
    EXPECT_EQ(cam->view(), (before + i) % 3) << "press " << i;
    EXPECT_TRUE(wheel->isHeld());
    EXPECT_EQ(car->RaceInput, 1.0f) << "the accelerator's finger stayed down";
  }
  EXPECT_TRUE(engine.find("panelGamePlay"));
}

// With the steering buttons in the wheel's place, the steering keys and the stick hold the button
// of their side, as a finger would; the accelerator still drives.
TEST_F(DayLevelOne, WithTheSteeringButtonsTheKeysHoldTheButtonOfTheirSide) {
  engine.prefs().setInt(level::keys::SteerControl, 1);
  hold({}, 0.1);
  auto* buttons = engine.liveInstance<level::SteerButtons>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(buttons->buttonsShown());
  const struct {
    DriveKeys keys;
    bool right;
  } cases[] = {{[] {
                  DriveKeys k;
                  k.right = true;
                  return k;
                }(),
                true},
               {[] {
                  DriveKeys k;
                  k.left = true;
                  return k;
                }(),
                false},
               {[] {
                  DriveKeys k;
                  k.steer = -0.6f;
                  return k;
                }(),
                false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right ? "right" : "left");
    hold(c.keys, 0.5);
    EXPECT_EQ(buttons->Right->held(), c.right);
    EXPECT_EQ(buttons->Left->held(), !c.right);
    EXPECT_GT(c.right ? car->SteerAngle : -car->SteerAngle, 100.0f);
    hold({}, 1.0);
    EXPECT_FALSE(buttons->Left->held() || buttons->Right->held()) << "the finger lifts";
    EXPECT_EQ(car->SteerAngle, 0.0f);
  }
  DriveKeys up;
  up.accelerate = true;
  hold(up, 1.5);
  EXPECT_GT(car->currentSpeed(), 3.0f);
}
